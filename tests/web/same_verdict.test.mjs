// One reader for the desktop and the web: every crafted class list the desktop's tests make,
// read by the web build (under node, inflating with DecompressionStream as the page does) and
// by the desktop's reader, gives the same pupils or the same one-line refusal.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { readClassFile } from '../../web/page/class_list.js';
import { loadCore, root } from './helpers.mjs';

const tools = path.join(root, 'build/default/tests');

// The desktop's verdict on each file, as class_list_verdict prints it.
export function desktopVerdicts(files) {
  const lines = execFileSync(path.join(tools, 'class_list_verdict'), files,
                             { encoding: 'utf8', maxBuffer: 1 << 26 }).trimEnd().split('\n');
  return lines.map((line) => JSON.parse(line));
}

test('the web build reads every crafted class list as the desktop does', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'crafted-'));
  try {
    execFileSync(path.join(tools, 'write_crafted_lists'), [folder]);
    const files = readdirSync(folder).sort().map((name) => path.join(folder, name));
    assert.ok(files.length > 20, `only ${files.length} crafted files`);
    const expected = desktopVerdicts(files);
    const core = await loadCore();
    for (const [i, file] of files.entries()) {
      const bytes = new Uint8Array(readFileSync(file));
      const verdict = await readClassFile(core, bytes, path.basename(file), '班级');
      assert.deepEqual(verdict, expected[i], path.basename(file));
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
