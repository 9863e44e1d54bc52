// A long class list printed from the page: in parts of at most 100 pupils whose pupils and sets
// join up as one job's would, the desktop's question before more than 200 sheets, the pages let
// go after each print, and a new action dropping what is left. Each pupil gets one worksheet
// page, so even 250 pupils stay small.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { clickPrint, launch, openPage, singleFile, test } from './browser.mjs';
import { native } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const squeezed = (text) => text.replace(/\s+/g, '');
const names = (count) => Array.from({ length: count }, (_, i) => `学生${i + 1}`);

// A page set for `count` pupils: the list pasted, 内容 `parts`, worksheet page 1 alone; with
// `yes`, every question is answered yes and kept in `page.asked`.
async function classPage(count, parts, yes = false) {
  const page = await openPage(browser, `${singleFile}#seed=8&set=4`);
  page.asked = [];
  if (yes) {
    page.on('dialog', (dialog) => {
      page.asked.push(dialog.message());
      return dialog.accept();
    });
  }
  await page.$eval('#pupils', (box, text) => {
    box.value = text;
    box.dispatchEvent(new Event('input'));
  }, names(count).join('\n'));
  await page.select('#parts', String(parts));
  await page.$eval('#last-sheet', (box) => { box.value = '1'; });
  return page;
}

// The pages laid out for the print just asked: each { who, part, set, lines } from its running
// header, null for a blank back; `lines` are the sheet lines below the header, squeezed.
const printout = (page) => page.$$eval('#printout .printed-page', (pages) => pages.map((p) => {
  if (!p.firstChild) {
    return null;
  }
  const header = p.firstChild.textContent;
  const [, who, part, set] = header.match(/^(.*) · (题目|答案) Page1 · \S+ \d+ 第 (\d+) 套/);
  // An element holds a run of lines a row apart, one to a text line.
  const lines = [...p.children].slice(2).flatMap((run) => run.textContent.split('\n'));
  return { who, part, set: Number(set), lines };
}));

const nextButton = (page) => page.$eval('#print-next', (button) => button.hidden ? null : button.textContent);
const note = (page) => page.$eval('#class-note', (element) => element.textContent);
const printCount = (page) => page.evaluate(() => window.printed ?? 0);

// Prints every part in turn; resolves with each part's pages and the button shown after it.
async function everyPart(page) {
  const parts = [];
  assert.equal(await clickPrint(page, '#print-class'), '');
  for (;;) {
    parts.push({ pages: await printout(page), button: await nextButton(page), note: await note(page) });
    if (!parts.at(-1).button) {
      return parts;
    }
    assert.equal(await clickPrint(page, '#print-next'), '');
  }
}

// The first worksheet page of set `set` of seed 8, as tessorin-sheets writes it, squeezed,
// its header line left out (it names the default pupil).
async function nativeFirstSheet(set, answers = false) {
  const text = (await native(['--seed', '8', '--set', String(set), ...(answers ? ['--answers'] : [])]))
    .toString('utf8');
  return text.split(/(?:\r\n){2,}/).find((block) => block.trim()).split('\r\n')
    .slice(1).map(squeezed).filter((line) => line);
}

test('250 pupils print in three parts whose pupils and sets join up as one job', async () => {
  const page = await classPage(250, 0, true);
  const parts = await everyPart(page);
  assert.deepEqual(page.asked, ['这次要打印 250 名学生，共 500 页，用纸 250 张（双面）。要打印吗？']);
  assert.deepEqual(parts.map((part) => part.button),
                   ['打印第 2 部分（第 101–200 名）', '打印第 3 部分（第 201–250 名）', null]);
  const first = parts[0].pages[0].set;  // the set the page offers next
  assert.equal(parts[1].note,
               `全班 250 人，分 3 部分打印，第 2 部分（第 101–200 名）已送去打印，共 199 页；题目编号 8，第 ${first + 100} 到 ${first + 199} 套`);
  assert.equal(await printCount(page), 3);
  // Each pupil on an odd page of the part, a blank back between two.
  for (const { pages } of parts) {
    pages.forEach((printed, at) => assert.equal(printed === null, at % 2 === 1));
  }
  const printed = parts.flatMap(({ pages }) => pages.filter((p) => p));
  assert.deepEqual(printed.map((p) => [p.who, p.set]),
                   names(250).map((name, i) => [`班级 ${name}`, first + i]));
  // Across each join the sets are the command's, line by line.
  for (const at of [99, 100, 199, 200]) {
    assert.deepEqual(printed[at].lines.map(squeezed).filter((line) => line).slice(1),
                     await nativeFirstSheet(first + at));
  }
  await page.close();
});

test('each part keeps 内容: keys gathered after the part\'s problems, and one set\'s key per part', async () => {
  const page = await classPage(101, 3, true);
  let parts = await everyPart(page);
  const first = parts[0].pages[0].set;
  // Each page as its part and its set counted from the first.
  const shape = (pages) => pages.map((p) => p && `${p.part}${p.set - first}`);
  assert.equal(parts.length, 2);
  assert.deepEqual(shape(parts[0].pages).slice(0, 3), ['题目0', null, '题目1']);
  assert.deepEqual(shape(parts[0].pages).slice(198, 202), ['题目99', null, '答案0', null]);
  assert.deepEqual(shape(parts[0].pages).slice(-1), ['答案99']);
  assert.equal(parts[0].pages.length, 399);
  assert.deepEqual(shape(parts[1].pages), ['题目100', null, '答案100']);
  assert.deepEqual(parts[1].pages[2].lines.map(squeezed).filter((line) => line).slice(1),
                   await nativeFirstSheet(first + 100, true));

  // 全班同一套题: every part prints set 4 and then its key once, naming the part's classes.
  await page.click('#same-set');
  parts = await everyPart(page);
  const same = parts[0].pages[0].set;
  assert.ok(parts.every(({ pages }) => pages.every((p) => !p || p.set === same)));
  assert.deepEqual(shape(parts[0].pages).slice(198).map((p) => p && p.slice(0, 2)), ['题目', null, '答案']);
  assert.deepEqual(shape(parts[1].pages).map((p) => p && p.slice(0, 2)), ['题目', null, '答案']);
  assert.equal(parts[1].pages[0].who, '班级 学生101 全班同一套');
  assert.equal(parts[1].pages[2].who, '班级 全班同一套');
  assert.deepEqual(parts[1].pages[0].lines.slice(1), parts[0].pages[0].lines.slice(1));
  assert.deepEqual(parts[1].pages[0].lines.map(squeezed).filter((line) => line).slice(1),
                   await nativeFirstSheet(same));
  assert.match(parts[1].note, new RegExp(`，第 2 部分（第 101–101 名）已送去打印，共 3 页；题目编号 8，全班同一套：第 ${same} 套$`));
  await page.close();
});

test('above 200 sheets the desktop\'s question comes first, and no prints nothing', async () => {
  const page = await classPage(201, 0);
  const asked = [];
  let answer = false;
  page.on('dialog', (dialog) => {
    asked.push([dialog.type(), dialog.message()]);
    return answer ? dialog.accept() : dialog.dismiss();
  });
  await page.click('#print-class');
  await page.waitForFunction(() => document.getElementById('class-note').textContent);
  assert.deepEqual(asked, [['confirm', '这次要打印 201 名学生，共 402 页，用纸 201 张（双面）。要打印吗？']]);
  assert.equal(await note(page), '没有打印');
  assert.equal(await printCount(page), 0);
  assert.equal(await page.$eval('#printout', (p) => p.childElementCount), 0);
  assert.equal(await nextButton(page), null);

  answer = true;
  assert.equal(await clickPrint(page, '#print-class'), '');
  assert.equal(asked.length, 2);
  assert.equal(await nextButton(page), '打印第 2 部分（第 101–200 名）');
  // 200 pupils take 200 sheets: no question.
  await page.$eval('#pupils', (box, text) => {
    box.value = text;
    box.dispatchEvent(new Event('input'));
  }, names(200).join('\n'));
  assert.equal(await clickPrint(page, '#print-class'), '');
  assert.equal(asked.length, 2);
  await page.close();
});

test('the pages go after the print, and 出题, a new list or 打印全班 drops the parts left', async () => {
  const page = await classPage(150, 0);
  const pages = () => page.$eval('#printout', (p) => p.childElementCount);
  assert.equal(await clickPrint(page, '#print-class'), '');
  assert.equal(await pages(), 199);
  await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
  assert.equal(await pages(), 0);
  assert.equal(await nextButton(page), '打印第 2 部分（第 101–150 名）');

  // The second part is laid out only now, and after it nothing is left to offer.
  assert.equal(await clickPrint(page, '#print-next'), '');
  assert.equal((await printout(page))[0].who, '班级 学生101');
  assert.equal(await nextButton(page), null);

  // 出题 drops the rest; so do a changed list and a new 打印全班, which starts again at part 1.
  for (const drop of [
    () => page.click('#Command1'),
    () => page.$eval('#pupils', (box) => {
      box.value += '\n学生151';
      box.dispatchEvent(new Event('input'));
    }),
    () => clickPrint(page, '#print-class'),
  ]) {
    assert.equal(await clickPrint(page, '#print-class'), '');
    assert.match(await nextButton(page), /^打印第 2 部分/);
    await drop();
    if (await nextButton(page) === null) {
      assert.equal(await pages(), 0);
    } else {
      assert.equal((await printout(page))[0].who, '班级 学生1');
      assert.match(await note(page), /第 1 部分（第 1–100 名）已送去打印/);
    }
  }
  await page.close();
});
