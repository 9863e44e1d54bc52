// A class or name with a character the sheets' font lacks is refused on the page as the desktop
// refuses it, in the same words: beside 姓名 for one pupil, beside the list for a class, naming
// the pupil's line. Without it a browser prints such a character as a gap or from another font.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { clickPrint, launch, openPage, scratch, test, typeInto } from './browser.mjs';
import { nativeSheets } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const kClass = '四(2)班';
const names = [
  { name: '李😀', lacks: 'U+1F600' },        // a system emoji font would draw it
  { name: '王🎉', lacks: 'U+1F389' },        // no font here draws it: a gap
  { name: '𠀀明', lacks: 'U+20000' },        // CJK Extension B, beyond the font
  { name: '\u202e王明', lacks: 'U+202E' },  // a direction control would turn the line around
  { name: '王', lacks: null },
  { name: 'Zoë Smith', lacks: null },
  { name: 'ＡＢ１２（甲）', lacks: null },  // full-width forms
];

// tessorin-sheets in Chinese: its exit status and what it said, from the font's words on.
function desktopSays(args) {
  const env = { ...process.env, LANG: 'zh_CN.UTF-8', LC_ALL: '', QT_QPA_PLATFORM: 'offscreen' };
  return new Promise((resolve) => {
    execFile(nativeSheets, args, { env, encoding: 'utf8' }, (error, stdout, stderr) => {
      const said = stderr.match(/班级或姓名里有字符.*/)?.[0] ?? '';
      resolve({ failed: Boolean(error), said, stderr });
    });
  });
}

const lines = (said) => said.split('\n').filter(Boolean);

test('one pupil: the page refuses the characters the desktop refuses, in its words', async () => {
  const page = await openPage(browser);
  await typeInto(page, '#Text3', kClass);
  for (const { name, lacks } of names) {
    const folder = mkdtempSync(path.join(scratch, 'font-'));
    const desktop = await desktopSays(['--class', kClass, '--name', name, '--sheets', '1-1',
                                       '--part', 'problems', '--pdf', path.join(folder, 'a.pdf')]);
    await typeInto(page, '#Text4', name);
    const said = await clickPrint(page, '#print-one');
    assert.equal(desktop.failed, lacks !== null, `${name}: ${desktop.stderr}`);
    assert.equal(said, desktop.said, name);
    if (lacks) {
      assert.match(said, new RegExp(`^班级或姓名里有字符 ${lacks.replace('+', '\\+')} `), name);
      assert.equal(await page.$eval('#error', (e) => e.textContent), said, `${name}: beside 姓名`);
    }
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a class: the page names the same pupil and character as the desktop', async () => {
  const fine = names.filter(({ lacks }) => !lacks).map(({ name }) => name);
  const lists = [
    ...names.filter(({ lacks }) => lacks).map(({ name }) => [...fine, name, '王🎉']),
    fine,
  ];
  const page = await openPage(browser);
  await typeInto(page, '#Text3', kClass);
  for (const list of lists) {
    const folder = mkdtempSync(path.join(scratch, 'font-class-'));
    const file = path.join(folder, '名单.txt');
    writeFileSync(file, `${list.join('\n')}\n`);
    const desktop = await desktopSays(['--roster', file, '--class', kClass, '--sheets', '1-1',
                                       '--part', 'problems', '--out', path.join(folder, 'out')]);
    await typeInto(page, '#pupils', list.join('\n'));
    const said = await clickPrint(page, '#print-class');
    const label = list.join(' ');
    if (list === fine) {
      assert.equal(desktop.failed, false, desktop.stderr);
      assert.equal(said, '', label);
      continue;
    }
    // The first pupil the font fails, at line 4 of both lists, after the three it draws.
    assert.match(lines(desktop.stderr).join('\n'), /名单\.txt 第 4 行：班级或姓名里有字符/, label);
    assert.equal(said, `学生名单第 4 行：${desktop.said}`, label);
    assert.equal(await page.$eval('#class-error', (e) => e.textContent), said, label);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});
