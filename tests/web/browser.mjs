// The page in the system's Chromium or Firefox ESR (BROWSER=chromium or firefox), headless, as a
// teacher's browser would run it. Each test's name starts with the browser it ran in.
import { execFile } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test as nodeTest } from 'node:test';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { webBuild } from './helpers.mjs';

export const singleFile = pathToFileURL(path.join(webBuild, 'tessorin.html')).href;
export const scratch = mkdtempSync(path.join(tmpdir(), 'tessorin-web-'));
writeFileSync(path.join(scratch, 'blank.html'), '<!doctype html><title>blank</title>');
const blankFile = pathToFileURL(path.join(scratch, 'blank.html')).href;

export const browserName = process.env.BROWSER ?? 'chromium';
if (!['chromium', 'firefox'].includes(browserName)) {
  throw new Error(`BROWSER=${browserName}: chromium or firefox`);
}
export const inFirefox = browserName === 'firefox';

export const test = (name, ...rest) => nodeTest(`${browserName}: ${name}`, ...rest);

export function launch() {
  if (inFirefox) {
    // Over WebDriver BiDi, in a fresh profile of puppeteer's own in the temporary folder.
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
      headless: true,
    });
  }
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // Root (as CI runs) has no user namespace sandbox to drop into.
    args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
  });
}

// Opens the page with printing caught: 打印 then counts instead of opening a dialog. Every
// request that leaves the file is listed in `page.outside`.
export async function openPage(browser, url = singleFile) {
  const page = await browser.newPage();
  // Each page opens as on a first visit: what an earlier test kept in this browser (file://
  // pages share one store) is cleared first, from a blank page of the same origin. (A script
  // run on every new document, removed once the page loaded, now and then still emptied the
  // store in Chromium after the page had kept its visit.)
  await page.goto(blankFile);
  await page.evaluate(() => {
    try {
      localStorage.clear();
    } catch {
      // no storage, nothing kept
    }
  });
  page.outside = [];
  page.errors = [];
  page.on('request', (request) => {
    const address = request.url();
    if (!address.startsWith('data:') && !address.startsWith('blob:') &&
        address.split('#')[0] !== url.split('#')[0]) {
      page.outside.push(address);
    }
  });
  page.on('pageerror', (error) => {
    // Firefox asks a server for /favicon.ico on its own, and the page's policy refuses it.
    if (!(inFirefox && /\/favicon\.ico\b/.test(error.message))) {
      page.errors.push(error.message);
    }
  });
  await page.evaluateOnNewDocument(() => {
    window.print = () => { window.printed = (window.printed ?? 0) + 1; };
  });
  await page.goto(url);
  await page.waitForSelector('body[data-ready]', { timeout: 15000 });
  return page;
}

// The page opened again in the same tab, as on a later visit (through a blank page: an address
// that differs only after # would not load it again).
export async function visitAgain(page, url = singleFile) {
  await page.goto('about:blank');
  await page.goto(url);
  await page.waitForSelector('body[data-ready]', { timeout: 15000 });
}

// Replaces what a box holds as a teacher would: select all, then type.
export async function typeInto(page, selector, text) {
  await page.$eval(selector, (box) => { box.value = ''; });
  await page.focus(selector);
  if (inFirefox) {
    // BiDi sends one character at a time, each as this same insertText.
    await page.evaluate((typed) => document.execCommand('insertText', false, typed), text);
  } else {
    await page.keyboard.sendCharacter(text);
  }
}

// Every message the page shows, wherever it shows it.
export const saidOn = (page) => page.$$eval('[role="alert"]', (all) => all.map((e) => e.textContent).join(''));

// Clicks 打印 or 打印全班 and waits for the print it asks for; resolves with the messages shown.
export async function clickPrint(page, selector) {
  const before = await page.evaluate(() => window.printed ?? 0);
  await page.click(selector);
  await page.waitForFunction(
    (count) => (window.printed ?? 0) > count ||
               [...document.querySelectorAll('[role="alert"]')].some((e) => e.textContent),
    { timeout: 120000 }, before);
  return saidOn(page);
}

// The page printed to PDF as the browser prints it at 100 %, and its text page by page.
export async function printedPages(page, name) {
  const file = path.join(scratch, name);
  writeFileSync(file, await page.pdf({ format: 'a4', preferCSSPageSize: true, timeout: 300000 }));
  return pdfPages(file);
}

// The PDF's text page by page; `layout` keeps each printed line on one line of text.
export function pdfPages(file, layout = false) {
  const args = ['-enc', 'UTF-8', ...(layout ? ['-layout'] : []), file, '-'];
  return new Promise((resolve, reject) => {
    execFile('pdftotext', args, { maxBuffer: 1 << 28 },
             (error, stdout) => error ? reject(error) : resolve(stdout.split('\f').slice(0, -1)));
  });
}

// The words of each page of a PDF with their centres in points, row by row from the top and
// left to right in a row: the order two PDFs agree on when they place the same words alike.
export async function pdfWords(file) {
  const html = await new Promise((resolve, reject) => {
    execFile('pdftotext', ['-enc', 'UTF-8', '-bbox', file, '-'], { maxBuffer: 1 << 28 },
             (error, stdout) => error ? reject(error) : resolve(stdout));
  });
  return html.split('<page ').slice(1).map((page) => {
    const words = [...page.matchAll(/xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</g)]
      .map(([, x0, y0, x1, y1, text]) => ({ text, x: (+x0 + +x1) / 2, y: (+y0 + +y1) / 2 }))
      .sort((a, b) => a.y - b.y);
    const rows = [];
    for (const word of words) {
      const row = rows.at(-1);
      if (row && word.y - row[0].y < 4) {
        row.push(word);
      } else {
        rows.push([word]);
      }
    }
    return rows.flatMap((row) => row.sort((a, b) => a.x - b.x));
  });
}

// Where each page of a PDF puts ink, in mm from the sheet's top left corner: { top, bottom,
// left, right }, null for a blank page. Drawn at 200 dpi, so good to an eighth of a millimetre.
export async function inkBounds(file) {
  const dpi = 200;
  const folder = mkdtempSync(path.join(scratch, 'ink-'));
  await new Promise((resolve, reject) => {
    execFile('pdftoppm', ['-r', String(dpi), '-gray', file, path.join(folder, 'page')],
             (error) => error ? reject(error) : resolve());
  });
  const mm = 25.4 / dpi;
  return readdirSync(folder).sort().map((name) => {
    // A binary PGM: "P5", width, height, the largest value, one byte a pixel.
    const bytes = readFileSync(path.join(folder, name));
    const header = bytes.toString('latin1', 0, 64).match(/^P5\s+(\d+)\s+(\d+)\s+\d+\s/);
    const [width, height] = [Number(header[1]), Number(header[2])];
    const pixels = bytes.subarray(header[0].length);
    let top = Infinity, bottom = -1, left = Infinity, right = -1;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        if (pixels[y * width + x] < 128) {
          top = Math.min(top, y); bottom = Math.max(bottom, y + 1);
          left = Math.min(left, x); right = Math.max(right, x + 1);
        }
      }
    }
    return bottom < 0 ? null : { top: top * mm, bottom: bottom * mm, left: left * mm, right: right * mm };
  });
}

// A page's characters but blanks, sorted: two PDFs that print the same things on a page agree,
// whatever order and spacing their text extraction gives.
export const inkOf = (text) => [...text.replace(/\s+/g, '')].sort().join('');

export function writeScratch(name, bytes) {
  const file = path.join(scratch, name);
  writeFileSync(file, bytes);
  return file;
}
