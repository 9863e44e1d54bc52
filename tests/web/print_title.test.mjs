// A printed PDF is titled by what it holds: the pupil, the class, or the class's marking key;
// the page's own title comes back after the print.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { writeFileSync } from 'node:fs';
import { clickPrint, inFirefox, launch, openPage, scratch, test, typeInto } from './browser.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const prints = [
  { what: 'one pupil', press: '#print-one', title: '四(2)班 学生甲' },
  { what: 'a class', press: '#print-class', title: '四(2)班 全班' },
  { what: 'the marking key', press: '#print-marking', title: '四(2)班 批改答案' },
];

// The Title a PDF's information dictionary gives.
const pdfTitle = (file) =>
  execFileSync('pdfinfo', ['-enc', 'UTF-8', file], { encoding: 'utf8' }).match(/^Title:\s*(.*)$/m)?.[1] ?? '';

test('each print is titled by what it holds, and the page title comes back after', async () => {
  for (const { what, press, title } of prints) {
    const page = await openPage(browser);
    const ownTitle = await page.title();
    await typeInto(page, '#Text3', '四(2)班');
    await typeInto(page, '#Text4', '学生甲');
    await typeInto(page, '#pupils', '学生甲\n学生乙');
    await typeInto(page, '#last-sheet', '1');
    assert.equal(await clickPrint(page, press), '', what);
    assert.equal(await page.title(), title, what);
    const file = path.join(scratch, `title-${press.slice(1)}.pdf`);
    writeFileSync(file, await page.pdf({ format: 'a4', preferCSSPageSize: true, timeout: 120000 }));
    // Firefox's printing to PDF over WebDriver BiDi writes no title.
    if (!inFirefox) {
      assert.equal(pdfTitle(file), title, what);
    }
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    assert.equal(await page.title(), ownTitle, what);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
