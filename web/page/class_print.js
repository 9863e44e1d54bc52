// A class on paper: its sets walked in print order, the question asked before a long job, and a
// long list printed in parts, as the desktop writes class files. Each part is laid out only when
// it goes to the printer, so the page holds one part's pages however long the list.
import { Parts } from './core.js';
import { setPageCount } from './paper_layout.js';

// The parts choice that puts every pupil's problems first and gathers the keys after them.
export const kKeysAtEnd = 3;

// As the desktop: a class file holds at most this many pupils, and a print of more sheets than
// kAskAboveSheets is confirmed first.
export const kPupilsPerPart = 100;
export const kAskAboveSheets = 200;

// Walks `pupils` ([[class, name]]) in print order from set `firstSet` of `seed`, each pupil the
// next set, or with `sameSet` every pupil set `firstSet` under their own name and then the
// class's one key, naming the classes of these pupils. `sink.blank()` takes the blank back that
// keeps the next pupil on an odd page; `sink.set(set, built, layout)` takes a set's parts and
// says how many pages they made. `aims`, when given, holds each pupil's { weights, from } for a
// set aimed at their errors, or null for a normal one. Returns the pages, blanks included.
export function walkPupils(core, pupils, seed, firstSet, layout, sameSet, sink, aims = null) {
  let pages = 0;
  const place = (set, built, parts) => {
    if (pages % 2 === 1) {
      sink.blank();
      ++pages;
    }
    pages += sink.set(set, built, { ...layout, parts });
  };
  if (sameSet) {
    core.seed(seed);
    core.skip(firstSet - 1);
    let built = null;
    let aim = null;  // the last pupil's: the class key is of the last set built
    pupils.forEach(([classText, nameText], index) => {
      aim = aims?.[index] ?? null;
      built = aim ? core.buildAimed(classText, nameText, seed, firstSet, aim, index === 0 ? 1 : 2)
                  : core.buildSame(classText, nameText, index === 0);
      if (layout.parts !== Parts.answers) {
        place({ classText, nameText, seed, number: firstSet, aimed: Boolean(aim) }, built,
              Parts.problems);
      }
    });
    if (layout.parts !== Parts.problems && built) {
      const key = { classText: core.sameSetClasses(), nameText: '', seed, number: firstSet,
                    aimed: Boolean(aim) };
      place(key, built, Parts.answers);
    }
    core.sameSet(false);
    return pages;
  }
  // The core plans the set it built last, so each set is built just before it is placed; with
  // the keys gathered at the end the sequence is built again for them, from its start.
  const passes = layout.parts === kKeysAtEnd ? [Parts.problems, Parts.answers] : [layout.parts];
  for (const parts of passes) {
    core.seed(seed);
    core.skip(firstSet - 1);
    pupils.forEach(([classText, nameText], index) => {
      const aim = aims?.[index];
      let built;
      if (aim) {
        // Drawn aside from its place: the sets after it stay those a normal set leaves.
        built = core.buildAimed(classText, nameText, seed, firstSet + index, aim);
        core.skip(1);
      } else {
        built = core.build(classText, nameText);
      }
      place({ classText, nameText, seed, number: firstSet + index, aimed: Boolean(aim) }, built,
            parts);
    });
  }
  return pages;
}

// The pages a walk of the same arguments would print, counted without laying any out.
export function countPages(core, pupils, seed, firstSet, layout, sameSet, widths, aims = null) {
  const known = new Map();
  return walkPupils(core, pupils, seed, firstSet, layout, sameSet, {
    blank() {},
    set: (set, built, setLayout) => setPageCount(core, set, built, setLayout, widths, known),
  }, aims);
}

// The question a print of `pages` pages for `pupils` pupils asks first, in the desktop's words;
// null when it takes no more than kAskAboveSheets sheets. The page puts a blank back before any
// pupil who would start on an even page: it is laid out for both sides of the paper.
export function paperQuestion(pupils, pages) {
  const sent = pages + pages % 2;
  const sheets = sent / 2;
  if (sheets <= kAskAboveSheets) {
    return null;
  }
  return `这次要打印 ${pupils} 名学生，共 ${sent} 页，用纸 ${sheets} 张（双面）。要打印吗？`;
}

// What is left to print of a class: its parts of at most kPupilsPerPart pupils in list order,
// each keeping the sets it would have in one job. `job`: { pupils, seed, firstSet, sameSet,
// layout, where, listName, aims }, read when the class was first printed.
export class ClassParts {
  constructor(job) {
    this.job = job;
    this.parts = [];
    for (let first = 0; first < job.pupils.length; first += kPupilsPerPart) {
      this.parts.push({ first, end: Math.min(job.pupils.length, first + kPupilsPerPart) });
    }
    this.next = 0;
  }

  get count() { return this.parts.length; }
  get left() { return this.next < this.parts.length; }

  // The next part to print: its number from 1, pupils `first` to `end` (from 0, end excluded),
  // their entries and the set the first of them gets.
  take() {
    const part = this.parts[this.next++];
    return {
      ...part,
      number: this.next,
      pupils: this.job.pupils.slice(part.first, part.end),
      aims: this.job.aims?.slice(part.first, part.end) ?? null,
      firstSet: this.job.sameSet ? this.job.firstSet : this.job.firstSet + part.first,
    };
  }

  // The button that prints the next part.
  nextLabel() {
    const part = this.parts[this.next];
    return `打印第 ${this.next + 1} 部分（第 ${part.first + 1}–${part.end} 名）`;
  }
}
