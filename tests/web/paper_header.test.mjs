// A pupil's long name printed whole in every worksheet page's header line, in a real browser,
// against the desktop's PDF of the same set.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';
import { clickPrint, launch, openPage, pdfPages, pdfWords, printedPages, scratch, singleFile,
         test, typeInto } from './browser.mjs';
import { native } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const uyghur = '买买提江·阿不都热合曼';
const longest = '国'.repeat(40);

// Prints one pupil from the page; resolves with the PDF's file.
async function printOne(classText, nameText, parts, first, last, file) {
  const page = await openPage(browser, `${singleFile}#seed=42&set=5`);
  await typeInto(page, '#Text3', classText);
  await typeInto(page, '#Text4', nameText);
  await page.click('#Command1');
  await page.select('#parts', parts);
  await typeInto(page, '#first-sheet', String(first));
  await typeInto(page, '#last-sheet', String(last));
  assert.equal(await clickPrint(page, '#print-one'), '');
  await printedPages(page, file);
  assert.deepEqual(page.errors, []);
  await page.close();
  return path.join(scratch, file);
}

// Every printed line that is a worksheet page's header, blanks removed, in order.
async function sheetHeaders(pdf) {
  return (await pdfPages(pdf, true)).flatMap((text) => text.split('\n'))
    .map((line) => line.replace(/\s+/g, '')).filter((line) => line.startsWith('班级：'));
}

const headerFor = (classText, nameText, sheet) =>
  `班级：${classText}姓名：${nameText}____月____日____分____秒Page${sheet}`.replace(/\s+/g, '');

// Each page's printed lines, top to bottom, as { text, right } (its right end in points):
// words whose middles lie within a point share a line, so a line set smaller about its middle
// stays one.
async function printedLines(pdf) {
  const { stdout } = await promisify(execFile)('pdftotext', ['-enc', 'UTF-8', '-bbox', pdf, '-'],
                                               { maxBuffer: 1 << 28 });
  return stdout.split('<page ').slice(1).map((page) => {
    const words = [...page.matchAll(/xMin="[\d.]+" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)]
      .map(([, y0, x1, y1, text]) => ({ text, right: +x1, middle: (+y0 + +y1) / 2 }))
      .sort((a, b) => a.middle - b.middle);
    const lines = [];
    for (const word of words) {
      const line = lines.at(-1);
      if (line && word.middle - line.middle < 1) {
        line.text += word.text;
        line.right = Math.max(line.right, word.right);
      } else {
        lines.push({ ...word });
      }
    }
    return lines;
  });
}

test('打印 prints a long name whole in every header line, where the desktop prints it', async () => {
  const pdf = await printOne('四(2)班', uyghur, '2', 1, 40, 'uyghur.pdf');
  assert.deepEqual(await sheetHeaders(pdf),
                   Array.from({ length: 40 }, (_, i) => headerFor('四(2)班', uyghur, i + 1)));
  const reference = path.join(scratch, 'uyghur-native.pdf');
  await native(['--pdf', reference, '--seed', '42', '--set', '5', '--class', '四(2)班',
                '--name', uyghur]);
  assert.deepEqual(await sheetHeaders(reference), await sheetHeaders(pdf));
  // Every word where the desktop prints it, give or take 1.5 mm, headers and keys alike.
  const near = 1.5 * 72 / 25.4;
  const placed = await pdfWords(pdf);
  const expected = await pdfWords(reference);
  assert.equal(placed.length, expected.length);
  placed.forEach((words, i) => {
    assert.deepEqual(words.map((w) => w.text), expected[i].map((w) => w.text), `page ${i + 1}`);
    const off = words.filter((w, k) => Math.abs(w.x - expected[i][k].x) > near ||
                                       Math.abs(w.y - expected[i][k].y) > near);
    assert.deepEqual(off.map((w) => w.text), [], `places on page ${i + 1}`);
  });
});

// The names' own runs, which nothing around them reorders (a direction control itself is
// refused for paper: the font has none); a header far wider than the problems is set smaller,
// and ends within the widest of the other lines.
const table = [
  { what: 'Latin', classText: '四(2)班', nameText: 'Tom Smith', printed: 'Tom Smith' },
  { what: '40 characters', classText: longest, nameText: longest, printed: longest },
  { what: 'blank class', classText: '', nameText: uyghur, printed: uyghur },
];
for (const [index, { what, classText, nameText, printed }] of table.entries()) {
  test(`a header line holds the whole name and keeps within the lines: ${what}`, async () => {
    const pdf = await printOne(classText, nameText, '0', 1, 40, `header-${index}.pdf`);
    assert.deepEqual(await sheetHeaders(pdf),
                     Array.from({ length: 40 }, (_, i) => headerFor(classText, printed, i + 1)));
    // The running headers too, in the order typed: a direction control would turn them around.
    for (const text of await pdfPages(pdf, true)) {
      assert.ok(text.replace(/\s+/g, '').startsWith(`${classText}${printed}·题目`.replace(/\s+/g, '')),
                text.split('\n')[0]);
    }
    // Below each page's running header: the worksheet pages' header lines and the rest.
    const pages = (await printedLines(pdf)).map((lines) => lines.slice(1));
    const isHeader = (line) => line.text.startsWith('班级：');
    const widest = Math.max(...pages.flat().filter((line) => !isHeader(line)).map((l) => l.right));
    for (const [i, lines] of pages.entries()) {
      for (const line of lines.filter(isHeader)) {
        assert.ok(line.right <= widest + 0.5, `page ${i + 1}: ${line.right} > ${widest}`);
      }
    }
  });
}
