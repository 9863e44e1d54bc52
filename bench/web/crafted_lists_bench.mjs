// What each crafted class list costs to read, on the desktop and in WebAssembly under node,
// each file in a process of its own: CPU seconds (user + system) and the peak resident memory
// above a process that reads nothing. The budget: 1 s of CPU and 64 MiB + 4 × the file.
//   node bench/web/crafted_lists_bench.mjs   (after scripts/web.sh and the default build)
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const tools = path.join(root, 'build/default/tests');
const MiB = 1024 * 1024;

// CPU seconds and peak RSS (KiB) of a command, as GNU time reports them on standard error.
function measured(command, args) {
  const run = spawnSync('/usr/bin/time', ['-f', '%U %S %M', command, ...args],
                        { encoding: 'utf8', stdio: ['ignore', 'ignore', 'pipe'] });
  const [user, system, peak] = run.stderr.trim().split('\n').pop().split(' ').map(Number);
  return { cpu: user + system, peakKiB: peak };
}

// The web reading of one file in a fresh node: the module, the page's reader.
const webReader = `
  const { loadCore } = await import(${JSON.stringify(path.join(root, 'tests/web/helpers.mjs'))});
  const { readClassFile } = await import(${JSON.stringify(path.join(root, 'web/page/class_list.js'))});
  const { readFileSync } = await import('node:fs');
  const core = await loadCore();
  const file = process.argv[1];
  if (file) await readClassFile(core, new Uint8Array(readFileSync(file)), file, '班级');
`;

const folder = mkdtempSync(path.join(tmpdir(), 'crafted-'));
try {
  execFileSync(path.join(tools, 'write_crafted_lists'), [folder]);
  const nativeBase = measured(path.join(tools, 'class_list_verdict'), []);
  const webBase = measured(process.execPath, ['--input-type=module', '-e', webReader]);
  console.log('| file | size | native CPU s | native peak rise MiB | wasm CPU s | wasm peak rise MiB | budget MiB |');
  console.log('|---|---:|---:|---:|---:|---:|---:|');
  for (const name of readdirSync(folder).sort()) {
    const file = path.join(folder, name);
    const size = statSync(file).size;
    const native = measured(path.join(tools, 'class_list_verdict'), [file]);
    const web = measured(process.execPath, ['--input-type=module', '-e', webReader, file]);
    const rise = (run, base) => Math.max(0, (run.peakKiB - base.peakKiB) / 1024).toFixed(1);
    console.log(`| ${name} | ${(size / 1024).toFixed(0)} KiB | ${native.cpu.toFixed(2)} | ` +
                `${rise(native, nativeBase)} | ${(web.cpu - webBase.cpu).toFixed(2)} | ` +
                `${rise(web, webBase)} | ${(64 + 4 * size / MiB).toFixed(0)} |`);
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
