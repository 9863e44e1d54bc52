// The page on a phone, 360 × 740 and touched: the boxes keep the sheets' columns, every control
// is big enough for a finger, and nothing reaches past the screen's right edge.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { inFirefox, launch, openPage, singleFile, test } from './browser.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Firefox over WebDriver BiDi takes the size but not the touch: there the page is narrow only,
// and the mouse clicks where a finger would tap.
const phone = { width: 360, height: 740, isMobile: true, hasTouch: true };
const tap = (page, x, y) => (inFirefox ? page.mouse.click(x, y) : page.touchscreen.tap(x, y));
const desktop = { width: 1000, height: 760 };  // as the README's picture

// The page at `viewport` after one press of 出题.
async function pressedAt(viewport) {
  const page = await openPage(browser, `${singleFile}#seed=42&set=5`);
  await page.setViewport(viewport);
  await page.waitForSelector('body[data-ready]');  // Chromium reloads to take the touch
  await page.click('#Command1');
  return page;
}

// A box's laid-out measures: its lines as held, and how tall they lie when none wraps.
const boxMeasures = (page, id) => page.$eval(id, (box) => {
  const style = getComputedStyle(box);
  return {
    lines: box.value.split('\n').length,
    lineHeight: parseFloat(style.lineHeight),
    textHeight: box.scrollHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom),
    scrollsSideways: box.scrollWidth > box.clientWidth,
  };
});

// Whether each box scrolls sideways: on a phone the problems are wider than the screen, the
// answers not; on a desktop both fit.
const sideways = [
  { name: 'phone', viewport: phone, boxes: [['#Text1', true], ['#Text2', false]] },
  { name: 'desktop', viewport: desktop, boxes: [['#Text1', false], ['#Text2', false]] },
];

test('the boxes keep each line of the sheets on one line, scrolling sideways where narrow', async () => {
  for (const { name, viewport, boxes } of sideways) {
    const page = await pressedAt(viewport);
    for (const [id, sideways] of boxes) {
      const box = await boxMeasures(page, id);
      assert.ok(box.lines > 400, `${name} ${id}: ${box.lines} lines`);
      // Wrapped, 641 lines would lie far taller than 641 line heights.
      assert.ok(Math.abs(box.textHeight - box.lines * box.lineHeight) < box.lineHeight,
                `${name} ${id}: ${box.textHeight} px for ${box.lines} lines of ${box.lineHeight} px`);
      assert.equal(box.scrollsSideways, sideways, `${name} ${id} scrolls sideways`);
    }
    await page.close();
  }
});

// What a finger touches: the control, or for a check box its label. Text fields may be as
// narrow as their text; every other target is 44 px both ways.
const targets = (page) => page.evaluate(() => {
  const textField = (e) => e.tagName === 'INPUT' && e.type !== 'file';
  const all = [...document.querySelectorAll(
    '.screen button, .screen input:not([type="checkbox"]), .screen select, #help, .screen label.check')];
  return all.filter((e) => !e.closest('[hidden]')).map((e) => {
    const box = e.getBoundingClientRect();
    return { name: e.id || e.textContent.trim(), textField: textField(e),
             width: box.width, height: box.height };
  });
});

test('on a phone every control is big enough for a finger, a check box\'s words too', async () => {
  const page = await pressedAt(phone);
  const small = (await targets(page)).filter((t) => t.height < 44 || (!t.textField && t.width < 44));
  assert.deepEqual(small, []);
  const checkBoxes = await page.$$eval('.check input', (all) => all.map((e) => {
    const box = e.getBoundingClientRect();
    return Math.min(box.width, box.height);
  }));
  assert.ok(checkBoxes.length > 0);
  checkBoxes.forEach((side) => assert.ok(side >= 20, `a check box ${side} px`));
  // A touch on a check box's words ticks it.
  for (const id of ['roomy', 'aimed', 'same-set']) {
    // The end of the label's words, well clear of the box.
    const at = await page.$eval(`#${id}`, (box) => {
      box.scrollIntoView({ block: 'center' });
      const label = box.closest('label').getBoundingClientRect();
      return { x: label.right - 8, y: label.top + label.height / 2 };
    });
    await tap(page, at.x, at.y);
    assert.equal(await page.$eval(`#${id}`, (box) => box.checked), true, id);
  }
  await page.close();
});

test('on a phone nothing reaches past the screen or out of its frame', async () => {
  const page = await pressedAt(phone);
  const fits = await page.evaluate(() => {
    const screen = document.documentElement.clientWidth;
    const shown = [...document.querySelectorAll('.screen *')].filter((e) => {
      const box = e.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(e).visibility !== 'hidden' &&
             !e.closest('.visually-hidden');
    });
    const name = (e) => e.id || `${e.tagName} ${e.textContent.trim().slice(0, 12)}`;
    const frameEdge = (frame) => {
      const style = getComputedStyle(frame);
      return frame.getBoundingClientRect().right - parseFloat(style.borderRightWidth) -
             parseFloat(style.paddingRight);
    };
    return {
      scrollWidth: document.documentElement.scrollWidth,
      screen,
      pastScreen: shown.filter((e) => e.getBoundingClientRect().right > screen + 0.5).map(name),
      outOfFrame: shown.filter((e) => {
        const frame = e.parentElement.closest('fieldset');
        return frame && e.tagName !== 'LEGEND' &&
               e.getBoundingClientRect().right > frameEdge(frame) + 0.5;
      }).map(name),
    };
  });
  // Firefox draws a scroll bar of its own beside the page; a phone lays it over the page.
  assert.ok(fits.screen <= 360 && fits.screen > 340, `${fits.screen} px to lay out in`);
  assert.deepEqual(fits, { scrollWidth: fits.screen, screen: fits.screen, pastScreen: [],
                           outOfFrame: [] });
  await page.close();
});
