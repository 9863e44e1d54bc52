// Redraws the README's pictures of the web edition: the page after a press, and the first
// printed page of that set.   node web/screenshots.mjs   (after scripts/web.sh --test)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const puppeteer = createRequire(path.join(root, 'tests/web/package.json'))('puppeteer-core');
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 760 });
await page.evaluateOnNewDocument(() => { window.print = () => { window.printed = true; }; });
await page.goto(`${pathToFileURL(path.join(root, 'build/web/tessorin.html')).href}#seed=42&set=5`);
await page.waitForSelector('body[data-ready]');
for (const [selector, text] of [['#Text3', '四(2)班'], ['#Text4', '学生甲']]) {
  await page.$eval(selector, (box) => { box.value = ''; });
  await page.type(selector, text);
}
await page.click('#Command1');
await page.screenshot({ path: path.join(root, 'docs/web-page.png') });
await page.click('#print-one');
await page.waitForFunction(() => window.printed);
const scratch = mkdtempSync(path.join(tmpdir(), 'tessorin-shots-'));
writeFileSync(path.join(scratch, 'set.pdf'), await page.pdf({ preferCSSPageSize: true }));
execFileSync('pdftoppm', ['-f', '1', '-l', '1', '-r', '70', '-png', '-singlefile',
                          path.join(scratch, 'set.pdf'), path.join(root, 'docs/web-printed-page')]);
rmSync(scratch, { recursive: true });
await browser.close();
