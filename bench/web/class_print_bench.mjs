// A class printed from the web page in headless Chromium, against its aims: the time from the
// press of 打印全班 to the print call for 40 pupils (all 40 worksheet pages, the keys gathered
// at the end: 1,360 printed pages), and the renderer's peak memory while page.pdf() prints the
// job, for those 40 and for 200 pupils printed part by part. Memory is the tab's renderer
// process's resident size, read from /proc every 50 ms.
//   node bench/web/class_print_bench.mjs   (after scripts/web.sh --test, which installs puppeteer-core)
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const page = pathToFileURL(path.join(root, 'build/web/tessorin.html')).href;
const puppeteer = createRequire(path.join(root, 'tests/web/package.json'))('puppeteer-core');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kPresses = 5;

// The renderer processes under `browser`'s own process: those of other browsers on the machine
// are no part of the figure.
function renderersOf(browserPid) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(pid, stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    } catch {
      // gone meanwhile
    }
  }
  const under = (pid) => pid === String(browserPid) || (parents.has(pid) && pid !== '1' && under(parents.get(pid)));
  return [...parents.keys()].filter((pid) => under(pid) && pid !== String(browserPid)).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer');
    } catch {
      return false;
    }
  });
}

const residentMiB = (pid) => {
  try {
    return Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/)[1]) / 1024;
  } catch {
    return 0;
  }
};

// Samples the largest renderer's resident size until stopped; resolves with the peak in MiB.
function peakMemory(browserPid) {
  const renderers = renderersOf(browserPid);
  let peak = 0;
  const timer = setInterval(() => {
    for (const pid of renderers) {
      peak = Math.max(peak, residentMiB(pid));
    }
  }, 50);
  return () => {
    clearInterval(timer);
    return peak;
  };
}

async function openClass(browser, pupils) {
  const tab = await browser.newPage();
  tab.on('dialog', (dialog) => dialog.accept());  // the question above 200 sheets: yes
  await tab.evaluateOnNewDocument(() => {
    window.print = () => { window.printedAt = performance.now(); };
    const ask = window.confirm.bind(window);
    window.confirm = (question) => {
      window.askedAt = performance.now();
      const answer = ask(question);
      window.answeredAt = performance.now();
      return answer;
    };
  });
  await tab.goto(`${page}#seed=1&set=1`);
  await tab.waitForSelector('body[data-ready]');
  await tab.$eval('#pupils', (box, count) => {
    box.value = Array.from({ length: count }, (_, i) => `学生${i + 1}`).join('\n');
    box.dispatchEvent(new Event('input'));
  }, pupils);
  return tab;
}

// Press to print call, and the same without the time the question stood open.
async function pressToPrint(tab, button) {
  await tab.evaluate((id) => {
    window.printedAt = window.askedAt = window.answeredAt = undefined;
    window.pressedAt = performance.now();
    document.getElementById(id).click();
  }, button);
  await tab.waitForFunction(() => window.printedAt !== undefined, { timeout: 600000 });
  return tab.evaluate(() => {
    const total = window.printedAt - window.pressedAt;
    const asking = window.askedAt === undefined ? 0 : window.answeredAt - window.askedAt;
    return { total, working: total - asking };
  });
}

// Prints the job laid out as the browser does, then lets the page know the print is over.
async function printIt(tab) {
  await tab.pdf({ format: 'a4', preferCSSPageSize: true, timeout: 1800000 });
  await tab.evaluate(() => window.dispatchEvent(new Event('afterprint')));
}

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, protocolTimeout: 1800000,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});
const browserPid = browser.process().pid;

const presses = [];
for (let i = 0; i < kPresses; ++i) {
  const tab = await openClass(browser, 40);
  presses.push(await pressToPrint(tab, 'print-class'));
  await tab.close();
}

let tab = await openClass(browser, 40);
let stop = peakMemory(browserPid);
await pressToPrint(tab, 'print-class');
let started = performance.now();
await printIt(tab);
const class40 = { peak: stop(), seconds: (performance.now() - started) / 1000 };
await tab.close();

tab = await openClass(browser, 200);
stop = peakMemory(browserPid);
started = performance.now();
await pressToPrint(tab, 'print-class');
await printIt(tab);
let parts = 1;
while (await tab.$eval('#print-next', (button) => !button.hidden)) {
  await pressToPrint(tab, 'print-next');
  await printIt(tab);
  ++parts;
}
const class200 = { peak: stop(), seconds: (performance.now() - started) / 1000 };
await browser.close();

const rows = [
  [`40 pupils, press to print call (aim ≤ 1 s), median of ${kPresses}`,
   `${median(presses.map((p) => p.total)).toFixed(0)} ms (${median(presses.map((p) => p.working)).toFixed(0)} ms without the question open)`],
  ['40 pupils, renderer peak while page.pdf() prints 1,360 pages (aim < 400 MiB)',
   `${class40.peak.toFixed(0)} MiB; the PDF took ${class40.seconds.toFixed(1)} s`],
  [`200 pupils in ${parts} parts, renderer peak over every part (aim < 600 MiB)`,
   `${class200.peak.toFixed(0)} MiB; all parts took ${class200.seconds.toFixed(1)} s`],
];
for (const [what, figure] of rows) {
  console.log(`${what.padEnd(80)} ${figure}`);
}
