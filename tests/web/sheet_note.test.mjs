// A workbook whose list is not on its first sheet: the note says which sheet was read, in the
// print window's words; a list on the first sheet needs no such note.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openPage, test, writeScratch } from './browser.mjs';
import { xlsx } from './workbook.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const notes = { name: '说明', rows: [['请在下一张表填写学生名单']] };
const list = { name: '花名册', rows: [['学号', '姓名'], [1, '张三'], [2, '李四']] };
const workbooks = [
  { what: 'the list on the second sheet', sheets: [notes, list],
    note: '名单.xlsx：2 名学生；读取了工作表“花名册”，第一张工作表没有姓名列' },
  { what: 'the list on the first sheet', sheets: [list, notes], note: '名单.xlsx：2 名学生' },
];

test('the note names the sheet read when it is not the first', async () => {
  for (const { what, sheets, note } of workbooks) {
    const page = await openPage(browser);
    const input = await page.$('#class-file');
    await input.uploadFile(writeScratch('名单.xlsx', xlsx(sheets)));
    await page.waitForFunction(() => document.getElementById('class-note').textContent ||
                                     document.getElementById('class-error').textContent);
    assert.equal(await page.$eval('#class-error', (e) => e.textContent), '', what);
    assert.equal(await page.$eval('#class-note', (e) => e.textContent), note, what);
    assert.equal(await page.$eval('#pupils', (box) => box.value), '张三\n李四', what);
    await page.close();
  }
});
