// The separate files opened from a folder on disk cannot start (a browser loads no module
// script from a file): the page says so and points to the single file, which says nothing of it.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, openPage, test } from './browser.mjs';
import { webBuild } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const kNotice = '这个文件夹里的页面要放在网站上才能用；在本机请打开 tessorin.html';

// The notice's text when a teacher can see it, else null.
const shownNotice = (page) => page.evaluate(() => {
  const notice = document.getElementById('file-notice');
  if (!notice) {
    return null;
  }
  const box = notice.getBoundingClientRect();
  return !notice.hidden && box.width > 0 && box.height > 0 ? notice.textContent : null;
});

test('the site folder opened from disk says it needs the single file or a web server', async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(webBuild, 'site', 'index.html')).href,
                  { waitUntil: 'load' });
  assert.equal(await shownNotice(page), kNotice);
  await page.close();
});

test('the single file never shows the notice, not even while it loads', async () => {
  // Left out of the file itself, so no moment of its loading can show it.
  assert.doesNotMatch(readFileSync(path.join(webBuild, 'tessorin.html'), 'utf8'), /file-notice/);
  const page = await openPage(browser);
  assert.equal(await shownNotice(page), null);
  assert.deepEqual(page.errors, []);
  await page.close();
});
