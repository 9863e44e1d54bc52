// The address names the set on screen, and an address edited in the open tab makes its set, or
// says beside the seed why it cannot and leaves everything as it was.
import { after, before } from 'node:test';
import assert from 'node:assert/strict';
import { launch, openPage, saidOn, singleFile, test } from './browser.mjs';
import { native } from './helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

const asBuilt = (box) => box.replace(/\n/g, '\r\n');

const onScreen = (page) => page.evaluate(() => ({
  hash: location.hash,
  seed: document.getElementById('seed').value,
  set: document.getElementById('set').value,
  problems: document.getElementById('Text1').value,
  answers: document.getElementById('Text2').value,
}));

// Edits the address as in the address bar of the open tab; waits for `settled` in the page.
async function editAddress(page, hash, settled, ...args) {
  await page.evaluate((to) => { location.hash = to; }, hash);
  await page.waitForFunction(settled, {}, ...args);
}

const showing = (seed, set) => document.getElementById('seed').value === seed &&
                               document.getElementById('set').value === set;

test('the address follows the set shown, replacing itself so Back leaves the page', async () => {
  const page = await openPage(browser, `${singleFile}#seed=42&set=5`);
  const entries = await page.evaluate(() => history.length);
  await page.click('#Command1');
  assert.equal((await onScreen(page)).hash, '#seed=42&set=5');
  await page.click('#Command1');
  assert.equal((await onScreen(page)).hash, '#seed=42&set=6');
  await page.$eval('#seed', (box) => { box.value = '7'; });
  await page.$eval('#set', (box) => { box.value = '30'; });
  await page.click('#Command1');
  assert.equal((await onScreen(page)).hash, '#seed=7&set=30');
  assert.equal(await page.evaluate(() => history.length), entries);
  await page.close();
});

test('an address edited in the tab makes its set, as tessorin-sheets does', async () => {
  const page = await openPage(browser, `${singleFile}#seed=1&set=1`);
  await page.click('#Command1');
  // The set named, not the one after it; full-width digits count, as in the boxes.
  const table = [
    { hash: '#seed=77&set=3', seed: '77', set: '3' },
    { hash: '#seed=４２&set=１２', seed: '42', set: '12' },
    { hash: '#seed=4294967295&set=2', seed: '4294967295', set: '2' },
    { hash: '#seed=0', seed: '0', set: '1' },
  ];
  for (const { hash, seed, set } of table) {
    await editAddress(page, hash, showing, seed, set);
    const shown = await onScreen(page);
    assert.deepEqual([shown.seed, shown.set], [seed, set], hash);
    const args = ['--seed', seed, '--set', set, '--class', '班级', '--name', '姓名'];
    assert.ok(Buffer.from(asBuilt(shown.problems)).equals(await native(args)), `problems ${hash}`);
    assert.ok(Buffer.from(asBuilt(shown.answers)).equals(await native([...args, '--answers'])),
              `answers ${hash}`);
    assert.equal(await saidOn(page), '');
  }
  // 出题 goes on from the set the address made.
  await page.click('#Command1');
  const next = await onScreen(page);
  assert.deepEqual([next.hash, next.seed, next.set], ['#seed=0&set=2', '0', '2']);
  await page.close();
});

const refused = [
  { hash: '#seed=4294967296&set=1', said: '地址里的题目编号无效：须是 0 到 4294967295 的整数' },
  { hash: '#seed=-1&set=2', said: '地址里的题目编号无效：须是 0 到 4294967295 的整数' },
  { hash: '#seed=abc&set=2', said: '地址里的题目编号无效：须是 0 到 4294967295 的整数' },
  { hash: '#garbage', said: '地址里的题目编号无效：须是 0 到 4294967295 的整数' },
  { hash: '#seed=5&set=0', said: '地址里的第几套无效：须是 1 到 100000 的整数' },
  { hash: '#seed=5&set=100001', said: '地址里的第几套无效：须是 1 到 100000 的整数' },
  { hash: '#seed=5&set=1.5', said: '地址里的第几套无效：须是 1 到 100000 的整数' },
  { hash: '#seed=5&set=', said: '地址里的第几套无效：须是 1 到 100000 的整数' },
];

test('an address that names no set is said beside the seed, and nothing changes', async () => {
  const page = await openPage(browser, `${singleFile}#seed=9&set=4`);
  await page.click('#Command1');
  const before = await onScreen(page);
  for (const { hash, said } of refused) {
    await editAddress(page, hash, () => document.getElementById('set-error').textContent);
    assert.equal(await page.$eval('#set-error', (e) => e.textContent), said, hash);
    assert.equal(await saidOn(page), said, `${hash}: nothing else is said`);
    assert.deepEqual({ ...await onScreen(page), hash: before.hash }, before, hash);
    await page.$eval('#set-error', (e) => { e.textContent = ''; });
  }
  // A good address again makes its set, and the message goes.
  await editAddress(page, '#seed=9&set=8', showing, '9', '8');
  assert.equal(await saidOn(page), '');
  await page.close();
});

test('an address that names no set is said when the page opens, and nothing is made', async () => {
  for (const { hash, said } of [refused[0], refused[4]]) {
    const page = await openPage(browser, `${singleFile}${hash}`);
    assert.equal(await page.$eval('#set-error', (e) => e.textContent), said, hash);
    const shown = await onScreen(page);
    assert.equal(shown.problems, '题目\n');
    assert.equal(shown.set, '1');
    assert.match(shown.seed, /^\d+$/);
    assert.deepEqual(page.errors, []);
    await page.close();
  }
});
