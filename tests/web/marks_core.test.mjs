// The marks rules as the page's module gives them, under node: each worksheet page's 34
// problems and answers in position order as tessorin-sheets prints them, the kinds, the typed
// problem numbers, run records of any entries that always read back, and the merge.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { hostileEntries, loadCore, native } from './helpers.mjs';

let core;
before(async () => { core = await loadCore(); });

const encode = (value) => new TextEncoder().encode(typeof value === 'string' ? value : JSON.stringify(value));

// A whole set's worksheet pages as tessorin-sheets writes them: each page's items, squeezed.
async function nativePages(seed, set, answers) {
  const text = (await native(['--seed', String(seed), '--set', String(set),
                              ...(answers ? ['--answers'] : [])])).toString('utf8');
  return text.split(/(?:\r\n){2,}/).filter((block) => block.trim())
    .map((block) => block.split('\r\n').slice(1).join('').replace(/\s+/g, ''));
}

test('every worksheet page gives its 34 problems and answers in reading order, rows as printed', async () => {
  for (const [seed, set] of [[8, 4], [0, 1], [4294967295, 99]]) {
    core.seed(seed);
    core.skip(set - 1);
    const built = core.build('四(2)班', '王小明');
    const problems = await nativePages(seed, set, false);
    const answers = await nativePages(seed, set, true);
    for (let page = 1; page <= 40; ++page) {
      const { header, problems: items, kinds: placed } = core.pageProblems(built, page);
      assert.deepEqual(placed, core.marksKinds().positions);  // a normal page's groups
      assert.equal(items.length, 34, `set ${set} page ${page}`);
      assert.match(header, new RegExp(`^班级： *四\\(2\\)班 +姓名：王小明 +____月____日  ____分____秒 +Page${page}$`));
      assert.deepEqual(items.map(([row]) => row),
                       [0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4,
                        5, 5, 5, 6, 6, 7, 7, 7, 7]);
      assert.equal(items.map(([, problem]) => problem).join('').replace(/\s+/g, ''), problems[page - 1]);
      assert.equal(items.map(([, , answer]) => answer).join('').replace(/\s+/g, ''), answers[page - 1]);
      // The kinds the rules give each position fit the problem there.
      const kinds = core.marksKinds();
      items.forEach(([, problem], at) => {
        const key = kinds.kinds[kinds.positions[at]].key;
        const remainder = /\(\s*\)…\(\s*\)$/.test(problem);
        assert.equal(key === 'remainder-quotient', remainder, `${problem} at ${at + 1}`);
        assert.equal(key.endsWith('product'), problem.includes('×'), `${problem} at ${at + 1}`);
      });
    }
    assert.deepEqual(core.pageProblems(built, 41), { header: '', problems: [], kinds: [] });
    assert.deepEqual(core.pageProblems({ problems: '', answers: '' }, 1),
                     { header: '', problems: [], kinds: [] });
  }
});

test('the kinds, their names and counts are the rules\'', () => {
  const kinds = core.marksKinds();
  assert.deepEqual(kinds.kinds.map((kind) => [kind.key, kind.name, kind.count]), [
    ['tens-product', '整十数乘整十数', 5], ['long-product', '三位数乘两位数', 11],
    ['short-quotient', '一位商除法', 6], ['long-quotient', '两位商除法', 6],
    ['remainder-quotient', '有余数的除法', 6]]);
  kinds.kinds.forEach((kind, index) => {
    assert.equal(kinds.positions.filter((at) => at === index).length, kind.count);
  });
});

test('typed problem numbers: spaces, commas, Chinese punctuation and full-width digits', () => {
  assert.deepEqual(core.typedPositions('3 7 12'), [3, 7, 12]);
  assert.deepEqual(core.typedPositions('12，3、7；７'), [3, 7, 12]);
  assert.deepEqual(core.typedPositions(''), []);
  assert.equal(core.typedPositions('35'), null);
  assert.equal(core.typedPositions('0'), null);
  assert.equal(core.typedPositions('3a'), null);
});

test('a run record of any entries reads back, its names cleaned as the desktop cleans them', () => {
  const pupils = hostileEntries.filter(([classText, nameText]) => classText.length <= 40 && nameText.length <= 40);
  const text = core.runRecord({ seed: 4294967295, firstSet: 100000, sameSet: false, firstPage: 3,
                                lastPage: 40, part: 2, classFiles: 2, date: '2026-12-14' }, pupils);
  core.marksRoom(1, encode(text));
  const read = core.marksRead(1);
  assert.equal(read.fault, undefined, text);
  const [run] = read.runs;
  assert.deepEqual([run.class, run.seed, run.firstSet, run.sameSet, run.firstPage, run.lastPage,
                    run.part, run.classFiles, run.date],
                   ['四(2)班', 4294967295, 100000, false, 3, 40, 'both', 2, '2026-12-14']);
  assert.deepEqual(run.pupils.map((pupil) => [pupil.number, pupil.set]),
                   pupils.map((_, i) => [i + 1, 100000 + i]));
  assert.equal(run.pupils[2].name, '王小明');
  assert.equal(run.pupils[4].name, 'x y  z');
  // One set for the class: every pupil has the first.
  const same = JSON.parse(core.runRecord({ seed: 1, firstSet: 7, sameSet: true, firstPage: 1,
                                           lastPage: 1, part: 0, classFiles: 1, date: '2026-12-14' },
                                         [['甲班', 'a'], ['乙班', 'b']]));
  assert.deepEqual([same.class, same.part, same.pupils.map((pupil) => pupil.set)], ['甲班', 'problems', [7, 7]]);
});

test('the merge keeps the later mark at each place, and says which changed', () => {
  const run = { class: '四(2)班', seed: 8, firstSet: 4, sameSet: false };
  const mark = (pupil, page, wrong, marked) => ({ run, pupil, name: `学生${pupil}`, set: 3 + pupil,
                                                  page, absent: false, seconds: 90, wrong, marked });
  const file = (marks) => encode({ format: 'tessorin-marks', version: 1, runs: [], marks });
  core.marksRoom(0, file([mark(1, 1, [3], '2026-12-14T01:00:00.000Z'),
                          mark(2, 1, [4], '2026-12-14T01:00:00.000Z')]));
  core.marksRoom(1, file([mark(1, 1, [5], '2026-12-14T02:00:00.000Z'),
                          mark(2, 1, [6], '2026-12-14T01:00:00.000Z'),
                          mark(3, 1, [7, 1, 7], '2026-12-14T00:00:00.000Z')]));
  const merged = core.marksMerge();
  assert.deepEqual([merged.added, merged.replaced, merged.kept], [1, 1, 1]);
  assert.deepEqual(merged.changed.marks.map((m) => [m.pupil, m.wrong]), [[1, [5]], [3, [1, 7]]]);
  core.marksRoom(1, encode('{"format":"tessorin-marks","version":1,"runs":[],"marks":[{}]}'));
  assert.deepEqual(core.marksMerge(), { fault: '批改记录文件里有缺少或不对的内容，没有读入。' });
  core.marksRoom(1, encode('['.repeat(100000)));
  assert.deepEqual(core.marksMerge(), { fault: '批改记录文件已损坏：不是完整的 JSON 文本。' });
  core.marksRoom(1, new Uint8Array([0x7b, 0xff, 0x7d]));
  assert.deepEqual(core.marksMerge(), { fault: '批改记录文件已损坏：不是完整的 JSON 文本。' });
  core.marksRoom(1, encode('{"format":"tessorin-run","version":1}'));
  assert.deepEqual(core.marksMerge(), { fault: '出题记录里有缺少或不对的内容，没有读入。' });
});
