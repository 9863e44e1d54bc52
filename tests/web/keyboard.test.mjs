// The page from the keyboard: 出题 has the focus at the start, Tab goes through the page in
// the order it shows, and Enter in 班级 or 姓名 presses 出题, unless an input method is composing.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openPage, singleFile, test, typeInto } from './browser.mjs';
import { native } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const asBuilt = (box) => box.replace(/\n/g, '\r\n');
const focused = (page) => page.evaluate(() => document.activeElement.id);

// The page's stops, as a reader meets them.
const onScreen = ['Text3', 'Text4', 'Command1', 'help', 'seed', 'set',
                  'copy-problems', 'Text1', 'copy-answers', 'Text2',
                  'parts', 'first-sheet', 'last-sheet', 'roomy', 'print-one',
                  'pupils', 'class-file', 'same-set', 'print-class', 'print-marking'];

test('Tab goes through the page in the order it shows, from 出题 focused at the start', async () => {
  const page = await openPage(browser);
  await page.setViewport({ width: 360, height: 740 });
  assert.equal(await focused(page), 'Command1');
  const back = [];
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    back.push(await focused(page));
  }
  assert.deepEqual(back, ['Text4', 'Text3']);
  // Every stop to the page's end, where the focus leaves it.
  const met = ['Text3'];
  for (let id = 'Text3'; met.length < 60;) {
    await page.keyboard.press('Tab');
    id = await focused(page);
    if (!id || id === 'Text3') {
      break;
    }
    met.push(id);
  }
  assert.deepEqual(met.filter((id) => onScreen.includes(id)), onScreen);
  // On a phone the page is one column: each stop lies below the one before, or beside it to
  // the right.
  const places = await page.evaluate((ids) => ids.map((id) => {
    const box = document.getElementById(id).getBoundingClientRect();
    return { id, top: box.top, bottom: box.bottom, left: box.left, right: box.right };
  }), met);
  const backwards = places.slice(1).filter((here, i) => {
    const before = places[i];
    const sameRow = here.top < before.bottom && before.top < here.bottom;
    return sameRow ? here.left < before.right - 1 : here.top < before.bottom - 1;
  }).map((here) => here.id);
  assert.deepEqual(backwards, []);
  await page.close();
});

test('Enter in 班级 or 姓名 makes the set tessorin-sheets makes for that class and name', async () => {
  const page = await openPage(browser, `${singleFile}#seed=7&set=3`);
  await typeInto(page, '#Text3', '四(2)班');
  await typeInto(page, '#Text4', '学生甲');
  for (const [field, set] of [['#Text4', '3'], ['#Text3', '4']]) {
    await page.focus(field);
    await page.keyboard.press('Enter');
    const shown = await page.evaluate(() => ({
      problems: document.getElementById('Text1').value,
      set: document.getElementById('set').value,
    }));
    assert.equal(shown.set, set, field);
    const args = ['--seed', '7', '--set', set, '--class', '四(2)班', '--name', '学生甲'];
    assert.ok(Buffer.from(asBuilt(shown.problems)).equals(await native(args)), field);
  }
  await page.close();
});

// An input method's Enter takes what it composed; browsers mark it one way or the other.
const enterKeys = [
  { name: 'composing', composing: true, keyCode: 13, presses: false },
  { name: 'key code 229, as Safari sends it', composing: false, keyCode: 229, presses: false },
  { name: 'plain', composing: false, keyCode: 13, presses: true },
];

test('Enter while an input method composes presses nothing', async () => {
  for (const { name, composing, keyCode, presses } of enterKeys) {
    const page = await openPage(browser);
    const problems = await page.$eval('#Text4', (field, isComposing, code) => {
      const event = new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', isComposing,
                                                   bubbles: true, cancelable: true });
      Object.defineProperty(event, 'keyCode', { value: code });
      field.dispatchEvent(event);
      return document.getElementById('Text1').value;
    }, composing, keyCode);
    assert.equal(problems !== '题目\n', presses, name);
    await page.close();
  }
});
