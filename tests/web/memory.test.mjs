// The page remembers on this machine what a visit leaves for the next: the class, the class list,
// the print choices and where the seed's sequence stands, but never the pupil's name; 清除记录
// forgets it, and a stored value the page cannot use is passed over. Each test has a browser
// context of its own, since file:// pages share one store.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { clickPrint, launch, openPage, saidOn, singleFile, test, typeInto, visitAgain,
         writeScratch } from './browser.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

async function freshPage(url = singleFile) {
  const context = await browser.createBrowserContext();
  return { context, page: await openPage(context, url) };
}

const fields = (page) => page.evaluate(() => {
  const $ = (id) => document.getElementById(id);
  return {
    classText: $('Text3').value, nameText: $('Text4').value, pupils: $('pupils').value,
    parts: $('parts').value, first: $('first-sheet').value, last: $('last-sheet').value,
    roomy: $('roomy').checked, sameSet: $('same-set').checked,
    seed: $('seed').value, set: $('set').value, lastVisit: $('last-visit').textContent,
    classNote: $('class-note').textContent,
  };
});

// Today as the page's machine counts it.
const today = (page) => page.evaluate(() => {
  const now = new Date();
  return [now.getFullYear(), now.getMonth() + 1, now.getDate()]
    .map((n) => String(n).padStart(2, '0')).join('-');
});

test('the next visit keeps the class, list, choices and seed, not the name', async () => {
  const { context, page } = await freshPage();
  await typeInto(page, '#Text3', '四(2)班');
  await typeInto(page, '#Text4', '王小明');
  await typeInto(page, '#pupils', '张三\n李四');
  await page.select('#parts', '1');
  await typeInto(page, '#first-sheet', '2');
  await typeInto(page, '#last-sheet', '3');
  await page.click('#roomy');
  await page.click('#same-set');
  await typeInto(page, '#seed', '123');
  await typeInto(page, '#set', '7');
  await page.click('#Command1');
  await page.click('#Command1');

  await visitAgain(page);
  const date = await today(page);
  assert.deepEqual(await fields(page), {
    classText: '四(2)班', nameText: '姓名', pupils: '张三\n李四', parts: '1', first: '2', last: '3',
    roomy: true, sameSet: true, seed: '123', set: '9',
    lastVisit: `上次：题目编号 123，第 8 套（${date}）`, classNote: '',
  });
  // 内容 stays the teacher's pick rather than the page's choice for a class.
  await typeInto(page, '#pupils', '张三\n李四\n王五');
  assert.equal((await fields(page)).parts, '1');

  // A class printed moves the sequence past every pupil's set.
  await page.click('#same-set');
  await page.select('#parts', '0');
  assert.equal(await clickPrint(page, '#print-class'), '');
  await visitAgain(page);
  let now = await fields(page);
  assert.deepEqual([now.seed, now.set, now.sameSet, now.parts, now.lastVisit],
                   ['123', '12', false, '0', `上次：题目编号 123，第 11 套（${date}）`]);

  // An address with a seed wins over what was kept.
  await visitAgain(page, `${singleFile}#seed=5&set=2`);
  now = await fields(page);
  assert.deepEqual([now.seed, now.set, now.classText], ['5', '2', '四(2)班']);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('an opened list is kept as its names, and 清除记录 forgets everything', async () => {
  const { context, page } = await freshPage();
  await (await page.$('#class-file')).uploadFile(writeScratch('四(3)班名单.txt', '赵一\n钱二\n'));
  await page.waitForFunction(() => document.getElementById('class-note').textContent);
  await page.click('#Command1');
  const made = await fields(page);

  await visitAgain(page);
  let now = await fields(page);
  assert.equal(now.pupils, '赵一\n钱二');
  assert.equal(now.classNote, '学生名单是上次从 四(3)班名单.txt 读出的姓名（文件本身没有保存）');
  assert.equal(await page.$eval('#class-file', (control) => control.files.length), 0);
  assert.deepEqual([now.seed, now.set], [made.seed, '2']);

  await page.click('#forget');
  assert.equal(await page.$eval('#forget-note', (note) => note.textContent), '已清除本机保存的记录');
  now = await fields(page);
  assert.deepEqual([now.lastVisit, now.classNote], ['', '']);

  await visitAgain(page);
  now = await fields(page);
  assert.deepEqual([now.classText, now.pupils, now.set, now.lastVisit, now.classNote],
                   ['班级', '', '1', '', '']);
  assert.deepEqual(page.errors, []);
  await context.close();
});

// Stored under the page's key by something else, by hand, or by another version of the page.
const lastDay = { seed: 5, lastSet: 3, date: '2026-01-01' };
const unusable = [
  { name: 'not JSON', stored: '{"version":1,"classText":"四(1)班"', classText: '班级' },
  { name: 'JSON null', stored: 'null', classText: '班级' },
  { name: 'a bare string', stored: '"四(1)班"', classText: '班级' },
  { name: 'an older version', classText: '班级',
    stored: JSON.stringify({ version: 0, classText: '四(1)班', ...lastDay }) },
  { name: 'a newer version', classText: '班级',
    stored: JSON.stringify({ version: 2, classText: '四(1)班', ...lastDay }) },
  { name: 'fields of the wrong type', classText: '班级',
    stored: JSON.stringify({ version: 1, classText: 5, pupils: ['甲'], parts: '1', roomy: 'yes',
                             ...lastDay, seed: '5' }) },
  { name: 'a seed out of range beside a good class', classText: '四(1)班',
    stored: JSON.stringify({ version: 1, classText: '四(1)班', ...lastDay, seed: 4294967296 }) },
  { name: 'a choice the list lacks and no set made', classText: '四(1)班',
    stored: JSON.stringify({ version: 1, classText: '四(1)班', parts: 9, ...lastDay, lastSet: 0 }) },
];

test('a stored value the page cannot use is passed over, and the page works', async () => {
  const { context, page } = await freshPage();
  for (const { name, stored, classText } of unusable) {
    await page.evaluate((value) => localStorage.setItem('tessorin', value), stored);
    await visitAgain(page);
    const now = await fields(page);
    assert.deepEqual([now.classText, now.pupils, now.parts, now.roomy, now.set, now.lastVisit],
                     [classText, '', '2', false, '1', ''], name);
    await page.click('#Command1');
    assert.notEqual((await fields(page)).set, '', name);
    assert.notEqual(await page.$eval('#Text1', (box) => box.value), '题目\n', name);
    assert.equal(await saidOn(page), '', name);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('storage that refuses or throws keeps nothing and breaks nothing', async () => {
  const { context, page } = await freshPage();
  // A full quota, a private window, or file:// storage a browser will not open.
  await page.evaluateOnNewDocument(() => {
    for (const method of ['getItem', 'setItem', 'removeItem']) {
      Storage.prototype[method] = () => {
        throw new DOMException('refused', 'QuotaExceededError');
      };
    }
  });
  await visitAgain(page);
  await typeInto(page, '#Text3', '四(2)班');
  await typeInto(page, '#pupils', '张三');
  await page.click('#Command1');
  assert.match(await page.$eval('#Text1', (box) => box.value), /四\(2\)班/);
  await page.click('#forget');
  assert.equal(await saidOn(page), '');
  await visitAgain(page);
  assert.equal((await fields(page)).classText, '班级');
  assert.deepEqual(page.errors, []);
  await context.close();
});
