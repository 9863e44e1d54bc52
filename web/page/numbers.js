// The seed and the set as a teacher gives them, in the boxes or in the address.

export const kMaxSet = 100000;  // as tessorin-sheets --set
export const kMaxSeed = 4294967295;

// A whole number from min to max, or null; full-width digits, as a Chinese input method types
// them, count as digits.
export function wholeNumber(typed, min, max) {
  const text = typed.replace(/[０-９]/g, (c) => String.fromCharCode(c.charCodeAt(0) - 0xfee0));
  if (!/^\s*\d{1,10}\s*$/.test(text)) {
    return null;
  }
  const value = Number(text);
  return value >= min && value <= max ? value : null;
}
