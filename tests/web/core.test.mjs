// The compiled core against the native program: the same seed and set give the same sheets,
// byte for byte, whatever the class and the name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hostileEntries, inTurn, loadCore, native } from './helpers.mjs';

const kSeeds = 200;

test('200 seeds with hostile classes and names build what tessorin-sheets builds', async () => {
  const core = await loadCore();
  const cases = Array.from({ length: kSeeds }, (_, i) => {
    const [classText, nameText] = hostileEntries[i % hostileEntries.length];
    return { seed: (i * 2654435761) >>> 0, set: 1 + (i % 3), classText, nameText };
  });
  const mismatches = await inTurn(cases, 4, async ({ seed, set, classText, nameText }) => {
    core.seed(seed);
    core.skip(set - 1);
    const built = core.build(classText, nameText);
    const args = ['--seed', String(seed), '--set', String(set), '--class', classText,
                  '--name', nameText];
    const [problems, answers] = await Promise.all([native(args), native([...args, '--answers'])]);
    const same = Buffer.from(built.problems, 'utf8').equals(problems) &&
                 Buffer.from(built.answers, 'utf8').equals(answers);
    return same ? null : `seed ${seed} set ${set} class ${JSON.stringify(classText)}`;
  });
  assert.deepEqual(mismatches.filter(Boolean), []);
});

test('presses continue the sequence as --count does', async () => {
  const core = await loadCore();
  core.seed(42);
  const pressed = [1, 2, 3].map(() => core.build('四(2)班', '学生甲').problems).join('');
  const counted = await native(['--seed', '42', '--count', '3', '--class', '四(2)班',
                                '--name', '学生甲']);
  assert.ok(Buffer.from(pressed, 'utf8').equals(counted));
});

test('a name cut inside a surrogate pair keeps no half of it', async () => {
  const core = await loadCore();
  core.seed(7);
  const { problems } = core.build('一二三四五😀', '姓名');
  const header = problems.split('\r\n')[2];
  assert.equal(header.slice(4, 10), '一二三四五 ');
  assert.doesNotMatch(problems, /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/);
});

test('too long for paper is said in Chinese; what fits is not', async () => {
  const core = await loadCore();
  const table = [
    ['四(2)班', '学生甲', ''],
    ['班', '名'.repeat(40), ''],
    ['班', '名'.repeat(41), '学生名单第 3 行：姓名有 41 个字，打印时最多 40 个字；请改短一些'],
    ['班'.repeat(50), '名', '学生名单第 3 行：班级有 50 个字，打印时最多 40 个字；请改短一些'],
    ['班', '😀'.repeat(41), '学生名单第 3 行：姓名有 41 个字，打印时最多 40 个字；请改短一些'],
  ];
  for (const [classText, nameText, said] of table) {
    assert.equal(core.longEntry(classText, nameText, '学生名单第 3 行'), said, nameText);
  }
});
