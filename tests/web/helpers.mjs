// What the web tests share: where the builds are, the core under node, the native program.
import { execFile } from 'node:child_process';
import { readFileSync, existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import path from 'node:path';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const webBuild = path.join(root, 'build/web');
export const nativeSheets = path.join(root, 'build/default/cli/tessorin-sheets');

// The core as the page runs it: the same module and the same wrapper.
export async function loadCore() {
  const { openCore } = await import(path.join(root, 'web/page/core.js'));
  const factory = createRequire(import.meta.url)(path.join(webBuild, 'tessorin.js'));
  return openCore(factory, readFileSync(path.join(webBuild, 'tessorin.wasm')));
}

// Runs tessorin-sheets and resolves with its standard output as bytes.
export function native(args) {
  if (!existsSync(nativeSheets)) {
    throw new Error(`${nativeSheets} is missing: build the default preset first`);
  }
  return new Promise((resolve, reject) => {
    execFile(nativeSheets, args, { encoding: 'buffer', maxBuffer: 1 << 24 },
             (error, stdout, stderr) => error ? reject(new Error(`${error.message}\n${stderr}`))
                                              : resolve(stdout));
  });
}

// Runs `work` on each item with at most `width` at once, resolving with the results in order.
export async function inTurn(items, width, work) {
  const results = new Array(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const at = next++;
      results[at] = await work(items[at], at);
    }
  };
  await Promise.all(Array.from({ length: width }, worker));
  return results;
}

// Classes and names a teacher, a spreadsheet or a prankster might give.
export const hostileEntries = [
  ['四(2)班', '学生甲'],
  ['', ''],
  ['  四(2)班  ', '\u3000王小明\u3000'],
  ['一二三四五😀', '😀😀😀😀'],            // a cut at six code units falls inside a pair
  ['a\tb\r\nc', 'x\u0001y\u007f\u0085z'],  // tabs, line breaks, C0, DEL and C1 controls
  ['班\u2028级', '姓\u2029名'],
  ['班'.repeat(300), '名'.repeat(1000)],
  ['\ufeff班级', '\ufeff'],
  ['Ω≈ç√∫', 'O\'Brien "quoted" \\ back'],
  ['   ', '\u3000\u3000'],
];
