// What one visit leaves for the next on this machine: the class, the class list as its box shows
// it, the print choices, and where the seed's sequence stands, so the next day's 出题 goes on
// from the last set made. The pupil's name is not kept: the next to sit here is another pupil.
import { kMaxSeed, kMaxSet } from './numbers.js';

const $ = (id) => document.getElementById(id);

// Today on this machine's calendar, as 2026-12-13.
function today() {
  const now = new Date();
  const twoDigits = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-${twoDigits(now.getDate())}`;
}

const inRange = (value, min, max) => Number.isInteger(value) && value >= min && value <= max;

// A file's bytes are not kept, only the names the box showed from it.
const listNote = (fileName) => `学生名单是上次从 ${fileName} 读出的姓名（文件本身没有保存）`;

// The page range as typed; anything longer than a number is not a range anyone typed.
const kMaxTypedPage = 12;

export class Visits {
  constructor(memory) {
    this.memory = memory;
  }

  // Fills the boxes as the last visit left them. Returns the set after the last one made (null
  // when none is kept) and whether the teacher had picked 内容.
  restore() {
    const kept = this.memory.kept;
    if (kept.classText !== undefined) {
      $('Text3').value = kept.classText;
    }
    if (kept.pupils !== undefined) {
      $('pupils').value = kept.pupils;
      if (kept.listFile) {
        $('class-note').textContent = listNote(kept.listFile);
      }
    }
    for (const [field, id] of [['firstSheet', 'first-sheet'], ['lastSheet', 'last-sheet']]) {
      if (kept[field] !== undefined && kept[field].length <= kMaxTypedPage) {
        $(id).value = kept[field];
      }
    }
    for (const [field, id] of [['roomy', 'roomy'], ['sameSet', 'same-set']]) {
      if (kept[field] !== undefined) {
        $(id).checked = kept[field];
      }
    }
    const partsChosen = [...$('parts').options]
      .some((option) => option.value === String(kept.parts));
    if (partsChosen) {
      $('parts').value = String(kept.parts);
    }
    return { next: this.lastSetNote(kept), partsChosen };
  }

  // Says where the sequence stood and returns the set after it, or null.
  lastSetNote({ seed, lastSet, date }) {
    if (!inRange(seed, 0, kMaxSeed) || !inRange(lastSet, 1, kMaxSet) ||
        !/^\d{4}-\d{2}-\d{2}$/.test(date ?? '')) {
      return null;
    }
    $('last-visit').textContent = `上次：题目编号 ${seed}，第 ${lastSet} 套（${date}）`;
    return { seed, set: Math.min(lastSet + 1, kMaxSet) };
  }

  // Keeps each choice as the teacher makes it.
  watch() {
    const keepFields = () => this.memory.keep({
      classText: $('Text3').value,
      firstSheet: $('first-sheet').value,
      lastSheet: $('last-sheet').value,
      roomy: $('roomy').checked,
      sameSet: $('same-set').checked,
    });
    for (const id of ['Text3', 'first-sheet', 'last-sheet']) {
      $(id).addEventListener('input', keepFields);
    }
    for (const id of ['roomy', 'same-set']) {
      $(id).addEventListener('change', keepFields);
    }
    // Until the teacher picks 内容 the page chooses it for what is printed; that is not kept.
    $('parts').addEventListener('change',
                                () => this.memory.keep({ parts: Number($('parts').value) }));
    $('pupils').addEventListener('input', () => {
      this.memory.keep({ pupils: $('pupils').value, listFile: null });
      this.clearListNote();
    });
    $('forget').addEventListener('click', () => this.forget());
  }

  // A class list file was opened: its names as the box shows them, and the class it named.
  listOpened(fileName) {
    this.memory.keep({ classText: $('Text3').value, pupils: $('pupils').value,
                       listFile: fileName });
  }

  // Sets up to `lastSet` of `seed` were made today.
  madeSets(seed, lastSet) {
    this.memory.keep({ seed, lastSet, date: today() });
  }

  forget() {
    this.memory.forget();
    $('last-visit').textContent = '';
    this.clearListNote();
    $('forget-note').textContent = '已清除本机保存的记录';
  }

  clearListNote() {
    const kept = this.memory.kept.listFile;
    if (kept && $('class-note').textContent === listNote(kept)) {
      $('class-note').textContent = '';
    }
  }
}
