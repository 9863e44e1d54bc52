// 按错题练习 on the page: marks imported into the browser's store aim 打印 and 打印全班 at each
// pupil's errors (or, with 全班同一套题, the class's), and the pages printed read as those
// tessorin-sheets --aimed prints from a marks database made of the same marks; a pupil with no
// error marked gets the normal set; the run kept for 批改 holds the weights.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { clickPrint, inkOf, launch, openPage, pdfPages, printedPages, scratch, singleFile, test,
         typeInto, writeScratch } from './browser.mjs';
import { native } from './helpers.mjs';

const kClass = '四(2)班';
const kSeed = 77;
const kList = ['王小明', '李小红', '张三'];
// 王小明 misses only divisions with remainder (positions 26 to 28 and 34), 李小红 nothing, on
// ten pages each; 张三 has no marks.
const kAim = [60, 60, 60, 60, 760];
const kDay = '2026-11-10';  // the latest mark's day, at noon UTC: the same day in any school

function marksFile() {
  const run = { class: kClass, seed: 5, firstSet: 1, sameSet: false };
  const marks = [];
  for (let page = 1; page <= 10; ++page) {
    const marked = `2026-11-${String(page).padStart(2, '0')}T12:00:00.000Z`;
    marks.push({ run, pupil: 1, name: '王小明', set: 1, page, absent: false, wrong: [26, 27, 28, 34],
                 marked, seconds: 300 });
    marks.push({ run, pupil: 2, name: '李小红', set: 2, page, absent: false, wrong: [], marked,
                 seconds: 280 });
  }
  return JSON.stringify({
    format: 'tessorin-marks', version: 1,
    runs: [{ ...run, firstPage: 1, lastPage: 10, part: 'problems', classFiles: 1,
             date: '2026-11-01', program: 'Tessorin 1.00',
             pupils: [{ number: 1, name: '王小明', set: 1 }, { number: 2, name: '李小红', set: 2 }] }],
    marks,
  });
}

let browser;
let desktop;  // the command's runs (aimed, aimed with one set, not aimed): folders of PDFs and record
before(async () => {
  browser = await launch();
  const folder = mkdtempSync(path.join(scratch, 'aimed-'));
  const database = path.join(folder, '批改.db');
  await native(['--marks-import', database, '--marks-file', writeScratch('aimed-marks.json', marksFile())]);
  const list = writeScratch('aimed-list.txt', `${kList.join('\n')}\n`);
  desktop = { own: path.join(folder, 'own'), same: path.join(folder, 'same'),
              normal: path.join(folder, 'normal') };
  const run = ['--roster', list, '--class', kClass, '--seed', String(kSeed), '--sheets', '1-2',
               '--part', 'problems', '--aimed', database];
  await native([...run, '--out', desktop.own]);
  await native([...run, '--same-set', '--out', desktop.same]);
  await native([...run.slice(0, -2), '--out', desktop.normal]);
});
after(async () => { await browser?.close(); });

// A page of its own (file:// pages share one store), with the marks imported through 导入批改记录.
async function pageWithMarks(address) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${singleFile}${address}`);
  const input = await page.$('#marks-import');
  await input.uploadFile(writeScratch('批改记录.json', marksFile()));
  await page.waitForFunction(() => document.getElementById('marks-note').textContent ||
                                   document.getElementById('marks-error').textContent);
  assert.equal(await page.$eval('#marks-error', (said) => said.textContent), '');
  await page.select('#parts', '0');
  await typeInto(page, '#first-sheet', '1');
  await typeInto(page, '#last-sheet', '2');
  await page.click('#aimed');
  return { context, page };
}

// The printed pages read as the command's PDF reads: each page's header as printed, then what it
// prints, page by page.
async function samePages(page, printedName, reference) {
  const printed = await printedPages(page, printedName);
  const expected = await pdfPages(reference);
  assert.equal(printed.length, expected.length);
  printed.forEach((text, i) => {
    assert.equal(text.split('\n')[0], expected[i].split('\n')[0], `header of page ${i + 1}`);
    assert.equal(inkOf(text), inkOf(expected[i]), `what page ${i + 1} prints`);
  });
  return printed;
}

// The run the page kept in the browser's store for 批改, once kept.
async function keptRun(page) {
  const handle = await page.waitForFunction((seed) => new Promise((resolve, reject) => {
    const request = indexedDB.open('tessorin-marks');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const all = request.result.transaction('runs').objectStore('runs').getAll();
      all.onsuccess = () => {
        request.result.close();
        resolve(all.result.map((entry) => entry.run).find((run) => run.seed === seed) ?? false);
      };
    };
  }), {}, kSeed);
  return handle.jsonValue();
}

const recordOf = (folder) => JSON.parse(readFileSync(path.join(folder, '出题记录.json'), 'utf8'));

const onePupil = [
  { name: '王小明', set: 1, file: '01-王小明.pdf', aimed: true, folder: 'own',
    note: `王小明按错题出题（${kDay} 批改的错题）。` },
  // No error marked: the normal set, as the command prints it without --aimed.
  { name: '李小红', set: 2, file: '02-李小红.pdf', aimed: false, folder: 'normal',
    note: '李小红的批改记录里没有错题，照常出题。' },
];
for (const pupil of onePupil) {
  test(`打印 with 按错题练习: ${pupil.name}'s set as the command makes it`, async () => {
    const { context, page } = await pageWithMarks(`#seed=${kSeed}&set=${pupil.set}`);
    await typeInto(page, '#Text3', kClass);
    await typeInto(page, '#Text4', pupil.name);
    assert.equal(await clickPrint(page, '#print-one'), '');
    const printed = await samePages(page, `aimed-${pupil.set}.pdf`,
                                    path.join(desktop[pupil.folder], pupil.file));
    assert.equal(printed[0].split('\n')[0].includes(`针对练习（${kDay} 批改）`), pupil.aimed);
    assert.equal(await page.$eval('#aim-note', (note) => note.textContent), pupil.note);
    // The boxes show the set printed: an aimed one holds far more divisions with remainder.
    const problems = await page.$eval('#Text1', (box) => box.value);
    const remainders = problems.split('…(').length - 1;
    assert.ok(pupil.aimed ? remainders > 700 : remainders === 240, String(remainders));
    const run = await keptRun(page);
    assert.deepEqual(run.pupils[0].aim, pupil.aimed ? kAim : undefined);
    assert.equal(run.pupils[0].aimFrom, pupil.aimed ? kDay : undefined);
    // 批改 of that print shows worksheet page 1 as printed, each problem under its own kind.
    await page.select('#marking-page', '1');
    await page.click('#marking-begin');
    await page.waitForFunction(() => document.querySelectorAll('#marking-problems .problem').length === 34);
    const shown = await page.$$eval('#marking-problems .problem', (all) => all.map((button) => ({
      problem: button.dataset.problem, kind: button.title.split(' · ')[1] })));
    // A text area holds LF alone.
    const sheet = problems.split(/\r?\n(?:\r?\n)+/).filter((block) => block.trim())[0];
    const squeezed = (text) => text.replace(/\s+/g, '');
    assert.equal(squeezed(shown.map((cell) => cell.problem).join('')),
                 squeezed(sheet.split(/\r?\n/).slice(1).join('')));
    assert.equal(shown.filter((cell) => cell.kind === '有余数的除法').length,
                 sheet.split('…(').length - 1);
    await context.close();
  });
}

const classPrints = [
  { name: 'each pupil their own', sameSet: false, folder: 'own',
    note: '3 名学生中 1 名按错题出题，其余照常出题。', aims: [kAim, undefined, undefined] },
  { name: '全班同一套题, the class\'s one set', sameSet: true, folder: 'same',
    note: `全班同一套题按错题出题（${kDay} 批改的错题）。`, aims: [kAim, kAim, kAim] },
];
for (const print of classPrints) {
  test(`打印全班 with 按错题练习: ${print.name}, as the command prints the class`, async () => {
    const { context, page } = await pageWithMarks(`#seed=${kSeed}&set=1`);
    await typeInto(page, '#Text3', kClass);
    await page.$eval('#pupils', (box, text) => {
      box.value = text;
      box.dispatchEvent(new Event('input'));
    }, kList.join('\n'));
    await page.select('#parts', '0');
    if (print.sameSet) {
      await page.click('#same-set');
    }
    assert.equal(await clickPrint(page, '#print-class'), '');
    await samePages(page, `aimed-class-${print.folder}.pdf`,
                    path.join(desktop[print.folder], '全班题目.pdf'));
    assert.ok((await page.$eval('#class-note', (note) => note.textContent)).endsWith(print.note));
    const run = await keptRun(page);
    assert.deepEqual(run.pupils.map((pupil) => pupil.aim), print.aims);
    // The command's record keeps the same weights for the same pupils.
    const record = recordOf(desktop[print.folder]);
    assert.deepEqual(run.pupils, record.pupils);
    await context.close();
  });
}

test('打印批改答案 with 按错题练习 prints the aimed sets\' keys, as the command\'s 批改答案.pdf', async () => {
  const { context, page } = await pageWithMarks(`#seed=${kSeed}&set=1`);
  await typeInto(page, '#Text3', kClass);
  await page.$eval('#pupils', (box, text) => {
    box.value = text;
    box.dispatchEvent(new Event('input'));
  }, kList.join('\n'));
  assert.equal(await clickPrint(page, '#print-marking'), '');
  await samePages(page, 'aimed-marking.pdf', path.join(desktop.own, '批改答案.pdf'));
  assert.ok((await page.$eval('#class-note', (note) => note.textContent))
    .endsWith('3 名学生中 1 名按错题出题，其余照常出题。'));
  await context.close();
});

test('a print under a kept run\'s key with other sets is not kept for 批改, as the desktop refuses it', async () => {
  const { context, page } = await pageWithMarks(`#seed=${kSeed}&set=1`);
  await typeInto(page, '#Text3', kClass);
  await typeInto(page, '#Text4', '王小明');
  assert.equal(await clickPrint(page, '#print-one'), '');
  const aimed = await keptRun(page);
  // The same 班级, 题目编号 and set, not aimed this time: other problems under the same key.
  await page.click('#aimed');
  await clickPrint(page, '#print-one');
  await page.waitForFunction(() => document.getElementById('marking-error').textContent);
  assert.equal(await page.$eval('#marking-error', (said) => said.textContent),
               '这次打印没有记下来：这次出题和已记下的一次出题的班级、题目编号和第几套都相同，但题目不同（一次按错题练习）；没有记下它。');
  assert.deepEqual(await keptRun(page), aimed);
  await context.close();
});
