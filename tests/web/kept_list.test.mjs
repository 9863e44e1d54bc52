// A class-list file the page refuses loses nothing typed: the names pasted, or the list opened
// before, stay and are what 打印全班 prints.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { clickPrint, launch, openPage, test, typeInto, writeScratch } from './browser.mjs';
import { xlsx } from './workbook.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const refused = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0xc3, 0x28]);

async function open(page, fileName, bytes) {
  await page.$eval('#class-note', (note) => { note.textContent = ''; });
  await page.$eval('#class-error', (note) => { note.textContent = ''; });
  await (await page.$('#class-file')).uploadFile(writeScratch(fileName, bytes));
  await page.waitForFunction(() => document.getElementById('class-note').textContent ||
                                   document.getElementById('class-error').textContent);
}

// The refusal was read already: cleared here, so that the print's own end is what is waited for,
// not the message still showing from before.
const printedNames = async (page) => {
  await page.$eval('#class-error', (note) => { note.textContent = ''; });
  assert.equal(await clickPrint(page, '#print-class'), '');
  return page.$$eval('#printout .printed-page', (pages) => pages.map((p) => p.textContent).join(''));
};

test('a refused file keeps the names pasted and says why beside the file control', async () => {
  const page = await openPage(browser);
  await typeInto(page, '#pupils', '张三\n李四');
  await open(page, 'photo.txt', refused);
  assert.equal(await page.$eval('#pupils', (box) => box.value), '张三\n李四');
  assert.notEqual(await page.$eval('#class-error', (e) => e.textContent), '');
  const printed = await printedNames(page);
  assert.match(printed, /张三/);
  assert.match(printed, /李四/);
  await page.close();
});

test('a refused file keeps the list opened before', async () => {
  const page = await openPage(browser);
  await open(page, '名单.xlsx', xlsx([{ name: '名单', rows: [['姓名'], ['王五'], ['赵六']] }]));
  const before = await page.$eval('#pupils', (box) => box.value);
  assert.equal(before, '王五\n赵六');
  await open(page, 'photo.txt', refused);
  assert.equal(await page.$eval('#pupils', (box) => box.value), before);
  assert.notEqual(await page.$eval('#class-error', (e) => e.textContent), '');
  const printed = await printedNames(page);
  assert.match(printed, /王五/);
  assert.match(printed, /赵六/);
  await page.close();
});
