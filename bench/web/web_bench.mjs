// The web edition's figures, on this machine and in one run: the single file's size, gzipped;
// the first set on screen after the page loads in headless Chromium; a build in Chromium's
// WebAssembly against a native build.
//   node bench/web/web_bench.mjs   (after scripts/web.sh --test, which installs puppeteer-core)
import { execFileSync } from 'node:child_process';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const web = path.join(root, 'build/web');
const puppeteer = createRequire(path.join(root, 'tests/web/package.json'))('puppeteer-core');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kLoads = 9;
const kBuilds = 2000;

const single = readFileSync(path.join(web, 'tessorin.html'));
const font = readFileSync(path.join(web, 'site/tessorin-mono.woff2'));
const wasm = readFileSync(path.join(web, 'tessorin.wasm'));

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [],
});

// From the load event to the first set painted, pressing as soon as the page has loaded and
// is ready (whichever comes last); and the same from the start of navigation.
async function firstSet() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    const press = () => {
      if (window.pressed || document.readyState !== 'complete' || !document.body?.dataset.ready) {
        return;
      }
      window.pressed = true;
      document.getElementById('Command1').click();
      requestAnimationFrame(() => requestAnimationFrame(() => { window.shownAt = performance.now(); }));
    };
    window.addEventListener('load', () => setTimeout(press));
    new MutationObserver(press).observe(document, { subtree: true, attributes: true });
  });
  await page.goto(pathToFileURL(path.join(web, 'tessorin.html')).href);
  await page.waitForFunction(() => window.shownAt !== undefined);
  const times = await page.evaluate(() => ({
    shown: window.shownAt,
    load: performance.getEntriesByType('navigation')[0].loadEventStart,
  }));
  await context.close();
  return times;
}

// One build in Chromium's WebAssembly: the module alone, in a blank page, many in a row.
async function browserBuild() {
  const page = await browser.newPage();
  await page.addScriptTag({ content: readFileSync(path.join(web, 'tessorin.js'), 'utf8') });
  const perBuild = await page.evaluate(async (bytes, builds) => {
    const module = await createTessorin({ wasmBinary: new Uint8Array(bytes) });
    const input = module._tw_input(10) >>> 1;
    '四(2)班学生甲'.split('').forEach((c, i) => { module.HEAPU16[input + i] = c.charCodeAt(0); });
    module._tw_seed(1);
    for (let i = 0; i < 200; ++i) module._tw_build(4, 3);  // warm up the tiers
    const start = performance.now();
    for (let i = 0; i < builds; ++i) module._tw_build(4, 3);
    return (performance.now() - start) / builds;
  }, [...wasm], kBuilds);
  await page.close();
  return perBuild;
}

// One native BuildWorksheets, as Google Benchmark times it (the same work as _tw_build).
function nativeCoreBuild() {
  const output = execFileSync(path.join(root, 'build/default/bench/worksheet_bench'),
                              ['--benchmark_filter=BM_BuildWorksheets$', '--benchmark_repetitions=3',
                               '--benchmark_report_aggregates_only=true', '--benchmark_format=json']);
  const median = JSON.parse(output).benchmarks.find((b) => b.aggregate_name === 'median');
  return median.real_time / (median.time_unit === 'us' ? 1000 : median.time_unit === 'ns' ? 1e6 : 1);
}

// One native build, as tessorin-sheets makes and writes them (its output included).
function nativeBuild() {
  const scratch = mkdtempSync(path.join(tmpdir(), 'tessorin-bench-'));
  const out = path.join(scratch, 'sheets.txt');
  const runs = [];
  for (let i = 0; i < 3; ++i) {
    const start = process.hrtime.bigint();
    execFileSync('/bin/sh', ['-c', `"$0" --seed 1 --count ${kBuilds * 5} > "$1"`,
                             path.join(root, 'build/default/cli/tessorin-sheets'), out]);
    runs.push(Number(process.hrtime.bigint() - start) / 1e6 / (kBuilds * 5));
  }
  rmSync(scratch, { recursive: true });
  return median(runs);
}

const loads = [];
for (let i = 0; i < kLoads; ++i) {
  loads.push(await firstSet());
}
const builds = [];
for (let i = 0; i < 3; ++i) {
  builds.push(await browserBuild());
}
await browser.close();
const inBrowser = median(builds);
const native = nativeBuild();
const nativeCore = nativeCoreBuild();
const gzipped = gzipSync(single, { level: 9 }).length;

const rows = [
  ['single file, gzip -9 (aim ≤ 150 KB)', `${(gzipped / 1024).toFixed(1)} KB (${(single.length / 1024).toFixed(1)} KB as is)`],
  ['font subset inside it (WOFF2)', `${(font.length / 1024).toFixed(1)} KB`],
  ['wasm module', `${(wasm.length / 1024).toFixed(1)} KB`],
  ['first set on screen after load (aim ≤ 150 ms), median of 9', `${median(loads.map((t) => t.shown - t.load)).toFixed(1)} ms`],
  ['first set on screen after navigation starts, median of 9', `${median(loads.map((t) => t.shown)).toFixed(1)} ms`],
  ['one build in Chromium (wasm), median of 3 × 2000', `${(inBrowser * 1000).toFixed(0)} µs`],
  ['one native build, tessorin-sheets --count 10000 with output', `${(native * 1000).toFixed(0)} µs`],
  ['one native BuildWorksheets, worksheet_bench median of 3', `${(nativeCore * 1000).toFixed(0)} µs`],
  ['browser against native BuildWorksheets (aim ≤ 3×)', `${(inBrowser / nativeCore).toFixed(2)}×`],
  ['browser against tessorin-sheets per set', `${(inBrowser / native).toFixed(2)}×`],
];
for (const [what, figure] of rows) {
  console.log(`${what.padEnd(64)} ${figure}`);
}
