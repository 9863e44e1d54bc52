// 批改 on the page: a class printed is kept as a run; a worksheet page is marked pupil by pupil
// by clicks, taps and the keyboard, each mark kept in IndexedDB at once, there after a reload and
// open to correction; 导出批改记录 writes the desktop's marks file, 导入批改记录 merges one by
// the later-mark rule or refuses a damaged one with the desktop's one Chinese line, changing
// nothing; and a file goes through the desktop's marks database and back. Each test has a
// browser context of its own: file:// pages share one store.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { clickPrint, inFirefox, launch, openPage, saidOn, scratch, singleFile, test, typeInto,
         visitAgain, writeScratch } from './browser.mjs';
import { loadCore, native, nativeSheets } from './helpers.mjs';

let browser;
let core;
before(async () => {
  browser = await launch();
  core = await loadCore();
});
after(async () => { await browser?.close(); });

const kNames = ['张三', '李四', '王五', '赵六'];

// Catches the page's downloads: each { name, text } in `window.downloads`, none saved.
const catchDownloads = (page) => page.evaluate(() => {
  window.downloads = [];
  const made = new Map();
  const createObjectURL = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (blob) => {
    const address = createObjectURL(blob);
    made.set(address, blob);
    return address;
  };
  HTMLAnchorElement.prototype.click = function click() {
    made.get(this.href).text().then((text) => window.downloads.push({ name: this.download, text }));
  };
});

// A page of its own, its downloads caught.
async function freshPage(viewport) {
  const context = await browser.createBrowserContext();
  const page = await openPage(context, `${singleFile}#seed=8&set=4`);
  if (viewport) {
    await page.setViewport(viewport);
    await page.waitForSelector('body[data-ready]');
  }
  await catchDownloads(page);
  return { context, page };
}

// Prints `names` as 四(2)班, problems only, worksheet pages 1 and 2, and waits for the run.
async function printClass(page, names = kNames) {
  await typeInto(page, '#Text3', '四(2)班');
  await page.$eval('#pupils', (box, text) => {
    box.value = text;
    box.dispatchEvent(new Event('input'));
  }, names.join('\n'));
  await page.select('#parts', '0');
  await page.$eval('#first-sheet', (box) => { box.value = '1'; });
  await page.$eval('#last-sheet', (box) => { box.value = '2'; });
  assert.equal(await clickPrint(page, '#print-class'), '');
  await page.waitForFunction(() => document.querySelector('#marking-run option'));
}

// Starts marking worksheet page `sheet` of the run shown first.
async function begin(page, sheet) {
  await page.select('#marking-page', String(sheet));
  await page.$eval('#marking-where', (where) => { where.textContent = ''; });
  await page.click('#marking-begin');
  await page.waitForFunction((shown) => !document.getElementById('marking-sheet').hidden &&
                                        document.getElementById('marking-where').textContent.startsWith(shown) &&
                                        document.querySelectorAll('#marking-problems .problem').length === 34,
                             {}, `第 ${sheet} 页`);
}

// What the view shows: the pupil, the problems marked wrong, 缺交, the time, the note.
const shown = (page) => page.evaluate(() => {
  const $ = (id) => document.getElementById(id);
  return {
    who: $('marking-who').textContent,
    wrong: [...document.querySelectorAll('#marking-problems .problem[aria-pressed="true"]')]
      .map((button) => Number(button.dataset.position)),
    absent: $('marking-absent').getAttribute('aria-pressed') === 'true',
    minutes: $('marking-minutes').value,
    seconds: $('marking-seconds').value,
    saved: $('marking-state').textContent.startsWith('已保存'),
  };
});

const problemTexts = (page) => page.$$eval('#marking-problems .problem', (all) => all.map((button) => ({
  problem: button.dataset.problem,
  shown: button.querySelector('.problem-text').textContent,
  answer: button.querySelector('.answer').textContent,
})));

const clickProblem = (page, position) => page.click(`#marking-problems .problem[data-position="${position}"]`);

// Waits until the pupil shown is `who`.
const showing = (page, who) => page.waitForFunction(
  (name) => document.getElementById('marking-who').textContent === name, {}, who);

// Shows pupil `index` (from 0) through the chooser.
async function choosePupil(page, index, who) {
  await page.select('#marking-pupil', String(index));
  await showing(page, who);
}

// The file 导出批改记录 downloads, parsed.
async function exported(page) {
  const before = await page.evaluate(() => window.downloads.length);
  await page.click('#marks-export');
  await page.waitForFunction((count) => window.downloads.length > count, {}, before);
  const download = await page.evaluate(() => window.downloads.at(-1));
  assert.equal(download.name, '批改记录.json');
  return { text: download.text, file: JSON.parse(download.text) };
}

async function importFile(page, name, text) {
  await page.evaluate(() => {
    document.getElementById('marks-note').textContent = '';
    document.getElementById('marks-error').textContent = '';
  });
  const input = await page.$('#marks-import');
  await input.uploadFile(writeScratch(name, text));
  await page.waitForFunction(() => document.getElementById('marks-note').textContent ||
                                   document.getElementById('marks-error').textContent);
  return page.evaluate(() => ({
    note: document.getElementById('marks-note').textContent,
    error: document.getElementById('marks-error').textContent,
  }));
}

// Marks the four pupils of page 2: 张三 by clicks with a time, 李四 by typed numbers and Enter,
// 王五 by a key on a problem and Enter, 赵六 absent. Returns the problems clicked or typed, by
// position, as 张三's and 李四's pages showed them.
async function markFour(page) {
  const texts = {};
  await showing(page, '1. 张三');
  for (const position of [3, 7, 31, 7]) {
    await clickProblem(page, position);
  }
  let problems = await problemTexts(page);
  texts[3] = problems[2].problem;
  texts[31] = problems[30].problem;
  await typeInto(page, '#marking-minutes', '12');
  await typeInto(page, '#marking-seconds', '5');
  assert.deepEqual((await shown(page)).wrong, [3, 31]);
  await page.click('#marking-save');
  await showing(page, '2. 李四');

  await typeInto(page, '#marking-typed', '5，12、34');
  problems = await problemTexts(page);
  for (const position of [5, 12, 34]) {
    texts[position] = problems[position - 1].problem;
  }
  assert.deepEqual((await shown(page)).wrong, [5, 12, 34]);
  await page.keyboard.press('Enter');
  await showing(page, '3. 王五');
  assert.deepEqual((await shown(page)).wrong, []);

  await page.focus('#marking-problems .problem[data-position="20"]');
  await page.keyboard.press(' ');
  problems = await problemTexts(page);
  texts[20] = problems[19].problem;
  assert.deepEqual((await shown(page)).wrong, [20]);
  await page.keyboard.press('Enter');
  await showing(page, '4. 赵六');

  await clickProblem(page, 1);
  await page.click('#marking-absent');
  assert.deepEqual(await shown(page), { who: '4. 赵六', wrong: [], absent: true, minutes: '',
                                        seconds: '', saved: false });
  await page.click('#marking-save');
  await page.waitForFunction(() => document.getElementById('marking-note').textContent.includes('最后'));
  return texts;
}

// The problems and the key of worksheet page `sheet` of set `set` of seed 8, as tessorin-sheets
// writes them, squeezed, the header lines left out.
async function nativeSheet(set, sheet, answers) {
  const text = (await native(['--seed', '8', '--set', String(set), ...(answers ? ['--answers'] : [])]))
    .toString('utf8');
  const blocks = text.split(/(?:\r\n){2,}/).filter((block) => block.trim());
  return blocks[sheet - 1].split('\r\n').slice(1).join('').replace(/\s+/g, '');
}

test('a class is marked by clicks and keys, kept over a reload, corrected and exported', async () => {
  const { context, page } = await freshPage();
  await printClass(page);
  const label = await page.$eval('#marking-run', (select) => select.selectedOptions[0].textContent);
  assert.match(label, /^四\(2\)班 · \d{4}-\d\d-\d\d · 4 人 · 题目编号 8，第 4–7 套$/);
  assert.deepEqual(await page.$$eval('#marking-page option', (all) => all.map((o) => o.textContent)),
                   ['第 1 页', '第 2 页']);
  await begin(page, 2);

  // Each pupil's page as printed, each problem beside its answer.
  for (const [index, name] of kNames.entries()) {
    await choosePupil(page, index, `${index + 1}. ${name}`);
    const problems = await problemTexts(page);
    assert.equal(problems.map((p) => p.problem).join('').replace(/\s+/g, ''),
                 await nativeSheet(4 + index, 2, false));
    // On screen a remainder's blanks are left out.
    assert.deepEqual(problems.map((p) => p.shown), problems.map((p) => p.problem.replace(/\(\s*\)…\(\s*\)$/, '')));
    assert.equal(problems.map((p) => p.answer).join('').replace(/\s+/g, ''),
                 await nativeSheet(4 + index, 2, true));
    assert.equal(await page.$eval('#marking-where', (e) => e.textContent), `第 2 页 · 第 ${4 + index} 套`);
  }
  await choosePupil(page, 0, '1. 张三');
  const texts = await markFour(page);
  assert.equal(await page.$eval('#marking-count', (e) => e.textContent), '已批改 4 / 4 人');

  // A reload keeps every mark; going back to a pupil shows theirs.
  await visitAgain(page, `${singleFile}#seed=8&set=4`);
  await catchDownloads(page);
  await begin(page, 2);
  const expected = [
    { who: '1. 张三', wrong: [3, 31], absent: false, minutes: '12', seconds: '5', saved: true },
    { who: '2. 李四', wrong: [5, 12, 34], absent: false, minutes: '', seconds: '', saved: true },
    { who: '3. 王五', wrong: [20], absent: false, minutes: '', seconds: '', saved: true },
    { who: '4. 赵六', wrong: [], absent: true, minutes: '', seconds: '', saved: true },
  ];
  for (const [index, mark] of expected.entries()) {
    await choosePupil(page, index, mark.who);
    assert.deepEqual(await shown(page), mark);
  }
  // Page 1 is still unmarked.
  await begin(page, 1);
  assert.deepEqual(await shown(page), { who: '1. 张三', wrong: [], absent: false, minutes: '',
                                        seconds: '', saved: false });

  // A correction: 李四's 12 was right after all.
  await begin(page, 2);
  await choosePupil(page, 1, '2. 李四');
  await clickProblem(page, 12);
  await page.click('#marking-save');
  await showing(page, '3. 王五');
  await page.click('#marking-prev');
  await showing(page, '2. 李四');
  assert.deepEqual((await shown(page)).wrong, [5, 34]);

  const { file } = await exported(page);
  assert.equal(file.format, 'tessorin-marks');
  assert.equal(file.version, 1);
  assert.equal(file.runs.length, 1);
  assert.deepEqual(file.runs[0].pupils, kNames.map((name, i) => ({ name, number: i + 1, set: 4 + i })));
  assert.deepEqual([file.runs[0].class, file.runs[0].seed, file.runs[0].firstSet,
                    file.runs[0].sameSet, file.runs[0].firstPage, file.runs[0].lastPage,
                    file.runs[0].part], ['四(2)班', 8, 4, false, 1, 2, 'problems']);
  assert.match(file.runs[0].program, /^Tessorin web \d+\.\d\d$/);
  const marks = file.marks.map((mark) => [mark.pupil, mark.name, mark.set, mark.page, mark.absent,
                                          mark.seconds, mark.wrong]);
  assert.deepEqual(marks, [[1, '张三', 4, 2, false, 725, [3, 31]],
                           [2, '李四', 5, 2, false, null, [5, 34]],
                           [3, '王五', 6, 2, false, null, [20]],
                           [4, '赵六', 7, 2, true, null, []]]);
  for (const mark of file.marks) {
    assert.deepEqual(mark.run, { class: '四(2)班', firstSet: 4, sameSet: false, seed: 8 });
    assert.match(mark.marked, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
  }
  // The kinds the rules give the positions tapped are those of the problems there.
  const kinds = core.marksKinds();
  const kindAt = (position) => kinds.kinds[kinds.positions[position - 1]].key;
  const shapes = {
    'tens-product': /^\d*0×\d*0=$/, 'long-product': /^\d+×\d+=$/,
    'short-quotient': /^\d+÷\d+=$/, 'long-quotient': /^\d+÷\d+=$/,
    'remainder-quotient': /^\d+÷\d+=\(\s*\)…\(\s*\)$/,
  };
  assert.deepEqual(Object.keys(texts).map(Number).map(kindAt),
                   ['tens-product', 'tens-product', 'long-product', 'short-quotient',
                    'long-product', 'remainder-quotient']);
  for (const [position, text] of Object.entries(texts)) {
    assert.match(text, shapes[kindAt(Number(position))], `problem ${position}: ${text}`);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

// A mark of the run printed by printClass, as a marks file holds it.
const markOf = (pupil, name, page, wrong, marked) => ({
  run: { class: '四(2)班', seed: 8, firstSet: 4, sameSet: false },
  pupil, name, set: 3 + pupil, page, absent: false, seconds: null, wrong, marked,
});
const marksFile = (marks, runs = []) => JSON.stringify({ format: 'tessorin-marks', version: 1, runs, marks });

test('an import keeps the later mark at each place and says how many; a damaged file changes nothing', async () => {
  const { context, page } = await freshPage();
  await printClass(page, kNames.slice(0, 2));
  await begin(page, 1);
  await clickProblem(page, 10);
  await page.click('#marking-save');
  await showing(page, '2. 李四');
  await clickProblem(page, 11);
  await page.click('#marking-save');
  await page.waitForFunction(() => document.getElementById('marking-count').textContent === '已批改 2 / 2 人');
  const before = await exported(page);
  const [own1, own2] = before.file.marks;

  // 张三's mark in the file is later, 李四's earlier; 张三's page 2 is new.
  const later = new Date(Date.parse(own1.marked) + 60000).toISOString();
  const earlier = '2020-01-01T00:00:00.000Z';
  const incoming = marksFile([markOf(1, '张三', 1, [1, 2], later), markOf(2, '李四', 1, [33], earlier),
                              markOf(1, '张三', 2, [34], earlier)]);
  const said = await importFile(page, '别的老师.json', incoming);
  assert.deepEqual(said, { error: '', note: '别的老师.json：新增 1 条，替换 1 条（文件里的更新），保留 1 条（本机的一样新或更新）' });
  // The view shows the merged marks at once.
  await choosePupil(page, 0, '1. 张三');
  assert.deepEqual((await shown(page)).wrong, [1, 2]);
  await choosePupil(page, 1, '2. 李四');
  assert.deepEqual((await shown(page)).wrong, [11]);
  const merged = await exported(page);
  assert.deepEqual(merged.file.marks.map((m) => [m.pupil, m.page, m.wrong, m.marked]),
                   [[1, 1, [1, 2], later], [1, 2, [34], earlier], [2, 1, [11], own2.marked]]);
  // The same file again changes nothing.
  assert.equal((await importFile(page, '别的老师.json', incoming)).note,
               '别的老师.json：新增 0 条，替换 0 条（文件里的更新），保留 3 条（本机的一样新或更新）');

  // Damaged files: one Chinese line each, the desktop's, and nothing changes.
  const damaged = [
    ['坏.json', incoming.slice(0, -3), '批改记录文件已损坏：不是完整的 JSON 文本。'],
    ['名单.json', '{"format":"something-else"}', '这不是 Tessorin 的批改记录文件。'],
    ['新.json', '{"format":"tessorin-marks","version":3,"runs":[],"marks":[]}',
     '批改记录文件是更新版本的 Tessorin 写的，请先更新本程序。'],
    ['错.json', marksFile([{ ...markOf(1, '张三', 1, [35], later) }]), '批改记录文件里有缺少或不对的内容，没有读入。'],
  ];
  for (const [name, text, line] of damaged) {
    const result = await importFile(page, name, text);
    assert.deepEqual(result, { note: '', error: line });
    assert.equal(await saidOn(page), line);
    assert.equal((await exported(page)).text, merged.text);
  }
  await choosePupil(page, 0, '1. 张三');
  assert.deepEqual((await shown(page)).wrong, [1, 2]);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('a run record, 出题记录.json, adds its run to mark', async () => {
  const { context, page } = await freshPage();
  const record = core.runRecord({ seed: 77, firstSet: 9, sameSet: true, firstPage: 5, lastPage: 6,
                                  part: 2, classFiles: 1, date: '2026-12-01' },
                                [['五(1)班', '甲'], ['五(1)班', '乙']]);
  const said = await importFile(page, '出题记录.json', record);
  assert.equal(said.error, '');
  assert.match(said.note, /新的打印记录 1 个/);
  assert.equal(await page.$eval('#marking-run', (select) => select.selectedOptions[0].textContent),
               '五(1)班 · 2026-12-01 · 2 人 · 题目编号 77，全班同一套：第 9 套');
  await begin(page, 6);
  await showing(page, '1. 甲');
  assert.equal(await page.$eval('#marking-where', (e) => e.textContent), '第 6 页 · 第 9 套');

  // A set past any Tessorin prints (a crafted record) is not built: the pupil is marked by number.
  const crafted = core.runRecord({ seed: 5, firstSet: 9999999, sameSet: false, firstPage: 1,
                                   lastPage: 1, part: 0, classFiles: 1, date: '2026-12-02' },
                                 [['六(1)班', '丙']]);
  assert.equal((await importFile(page, '出题记录.json', crafted)).error, '');
  await page.select('#marking-run', await page.$$eval('#marking-run option', (all) => all.find((o) => o.textContent.startsWith('六(1)班')).value));
  await page.select('#marking-page', '1');
  await page.$eval('#marking-where', (where) => { where.textContent = ''; });
  await page.click('#marking-begin');
  await showing(page, '1. 丙');
  assert.equal(await page.$eval('#marking-header', (e) => e.textContent),
               '第 9999999 套不是 Tessorin 打印的套数，这一页不显示；照卷子在“错题”里写错题的题号。');
  assert.equal(await page.$$eval('#marking-problems .problem', (all) => all.length), 0);
  await typeInto(page, '#marking-typed', '2 9');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('marking-count').textContent === '已批改 1 / 1 人');
  assert.equal(await saidOn(page), '');
  await context.close();
});

test('a problem number or a time that cannot be is said, and nothing is saved', async () => {
  const { context, page } = await freshPage();
  await printClass(page, kNames.slice(0, 2));
  // The same run printed again is kept once, and so is one pupil's print from its first set;
  // another set's print is a run of its own.
  assert.equal(await clickPrint(page, '#print-class'), '');
  await typeInto(page, '#Text4', '王小明');
  assert.equal(await clickPrint(page, '#print-one'), '');
  await page.click('#Command1');
  assert.equal(await page.$eval('#set', (box) => box.value), '5');
  assert.equal(await clickPrint(page, '#print-one'), '');
  await page.waitForFunction(() => document.querySelectorAll('#marking-run option').length === 2);
  const runs = await page.$$eval('#marking-run option', (all) => all.map((o) => o.textContent));
  assert.match(runs[0], /^四\(2\)班 · \d{4}-\d\d-\d\d · 1 人 · 题目编号 8，第 5 套$/);
  assert.match(runs[1], /^四\(2\)班 · \d{4}-\d\d-\d\d · 2 人 · 题目编号 8，第 4–5 套$/);
  await page.select('#marking-run', await page.$$eval('#marking-run option', (all) => all[1].value));
  await begin(page, 1);
  await typeInto(page, '#marking-typed', '3 35');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('marking-error').textContent);
  assert.equal(await saidOn(page), '错题请写题号 1 到 34，用空格或逗号隔开，例如：3 7 12');
  // What cannot be read leaves the taps as they were.
  assert.deepEqual(await shown(page), { who: '1. 张三', wrong: [], absent: false, minutes: '',
                                        seconds: '', saved: false });
  await typeInto(page, '#marking-typed', '3 34');
  await typeInto(page, '#marking-seconds', '75');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.getElementById('marking-error').textContent.startsWith('用时'));
  assert.equal(await saidOn(page), '用时请写分（0 到 1440）和秒（0 到 59）的整数，不知道就空着');
  assert.equal(await page.$eval('#marking-count', (e) => e.textContent), '已批改 0 / 2 人');
  await typeInto(page, '#marking-seconds', '15');
  await page.keyboard.press('Enter');
  await showing(page, '2. 李四');
  assert.equal(await saidOn(page), '');
  await page.click('#marking-prev');
  await showing(page, '1. 张三');
  assert.deepEqual(await shown(page), { who: '1. 张三', wrong: [3, 34], absent: false, minutes: '0',
                                        seconds: '15', saved: true });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('on a phone the problems are big enough to tap, and nothing reaches past the screen', async () => {
  const { context, page } = await freshPage({ width: 360, height: 740, isMobile: true, hasTouch: true });
  await printClass(page, kNames.slice(0, 2));
  await begin(page, 1);
  const sizes = await page.evaluate(() => {
    const screen = document.documentElement.clientWidth;
    const all = [...document.querySelectorAll('#marking button, #marking select, #marking input')];
    return {
      screen,
      scrollWidth: document.documentElement.scrollWidth,
      small: all.filter((e) => !e.closest('[hidden]')).map((e) => {
        const box = e.getBoundingClientRect();
        return { name: e.id || e.textContent, width: box.width, height: box.height, right: box.right };
      }).filter((t) => t.height < 44 || t.right > screen + 0.5 ||
                       (t.width < 44 && !/^marking-(minutes|seconds)$/.test(t.name))),
    };
  });
  assert.deepEqual(sizes, { screen: sizes.screen, scrollWidth: sizes.screen, small: [] });
  // Each problem and its answer show whole inside their button.
  assert.deepEqual(await page.$$eval('#marking-problems .problem', (all) => all
    .filter((button) => button.scrollWidth > button.clientWidth + 1).map((button) => button.dataset.position)), []);
  // A tap marks a problem wrong; another takes it back.
  const at = await page.$eval('#marking-problems .problem[data-position="17"]', (button) => {
    button.scrollIntoView({ block: 'center' });
    const box = button.getBoundingClientRect();
    return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
  });
  const tap = () => (inFirefox ? page.mouse.click(at.x, at.y) : page.touchscreen.tap(at.x, at.y));
  await tap();
  assert.deepEqual((await shown(page)).wrong, [17]);
  await tap();
  await tap();
  await page.click('#marking-save');
  await showing(page, '2. 李四');
  await page.click('#marking-prev');
  await showing(page, '1. 张三');
  assert.deepEqual((await shown(page)).wrong, [17]);
  await context.close();
});

// The desktop's command, built before the web tests run.
function sheetsCommand(args) {
  return new Promise((resolve, reject) => {
    execFile(nativeSheets, args, { encoding: 'utf8' },
             (error, stdout, stderr) => error ? reject(new Error(`${error.message}\n${stderr}`))
                                              : resolve(stdout));
  });
}
test('marks go through the desktop\'s database and back', async () => {
  const { context, page } = await freshPage();
  await printClass(page);
  await begin(page, 2);
  await markFour(page);
  const sent = await exported(page);
  const folder = mkdtempSync(path.join(scratch, 'desktop-'));
  const database = path.join(folder, '批改.db');
  const out = path.join(folder, '批改记录.json');
  await sheetsCommand(['--marks-import', database, '--marks-file', writeScratch('网页的批改记录.json', sent.text)]);
  await sheetsCommand(['--marks-export', database, '--marks-file', out]);
  const back = readFileSync(out, 'utf8');
  const backFile = JSON.parse(back);
  assert.equal(backFile.format, 'tessorin-marks');
  assert.deepEqual(backFile.marks, sent.file.marks);

  // A browser that never saw these marks takes them from the desktop's file.
  const other = await freshPage();
  const said = await importFile(other.page, '批改记录.json', back);
  assert.equal(said.note, '批改记录.json：新增 4 条，替换 0 条（文件里的更新），保留 0 条（本机的一样新或更新），新的打印记录 1 个');
  await begin(other.page, 2);
  const expected = [
    { who: '1. 张三', wrong: [3, 31], absent: false, minutes: '12', seconds: '5', saved: true },
    { who: '2. 李四', wrong: [5, 12, 34], absent: false, minutes: '', seconds: '', saved: true },
    { who: '3. 王五', wrong: [20], absent: false, minutes: '', seconds: '', saved: true },
    { who: '4. 赵六', wrong: [], absent: true, minutes: '', seconds: '', saved: true },
  ];
  for (const [index, mark] of expected.entries()) {
    await choosePupil(other.page, index, mark.who);
    assert.deepEqual(await shown(other.page), mark);
  }
  assert.deepEqual((await exported(other.page)).file.marks, sent.file.marks);
  await other.context.close();
  await context.close();
});
