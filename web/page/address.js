// The address names the set on screen, #seed=N&set=K, so a bookmark or a link sent to a colleague
// opens that set, and an address edited in an open tab makes the set it names.
import { kMaxSeed, kMaxSet, wholeNumber } from './numbers.js';

// What the address asks for: null when it names nothing, else { seed, set } or { error } with
// one line to say. A seed alone is its first set.
export function askedByAddress() {
  const hash = location.hash.slice(1);
  if (!hash) {
    return null;
  }
  const fields = new URLSearchParams(hash);
  const seed = wholeNumber(fields.get('seed') ?? '', 0, kMaxSeed);
  if (seed === null) {
    return { error: `地址里的题目编号无效：须是 0 到 ${kMaxSeed} 的整数` };
  }
  const set = fields.has('set') ? wholeNumber(fields.get('set'), 1, kMaxSet) : 1;
  if (set === null) {
    return { error: `地址里的第几套无效：须是 1 到 ${kMaxSet} 的整数` };
  }
  return { seed, set };
}

// Replaced, not pushed: Back leaves the page instead of stepping back through every set made,
// and no hashchange comes back to make the set again.
export function showInAddress({ seed, set }) {
  history.replaceState(history.state, '', `#seed=${seed}&set=${set}`);
}
