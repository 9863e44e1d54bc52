// The compiled core as the page (and the tests under node) call it. Texts cross as UTF-16 code
// units, copied one by one, so what a teacher typed reaches the core exactly, lone surrogates
// and all, and the sheets come back as the core built them.

const kChunk = 8192;  // code units per String.fromCharCode call: well under any argument limit

// Which parts of a set go on paper, in the core's numbering.
export const Parts = Object.freeze({ problems: 0, answers: 1, both: 2 });

export class Core {
  constructor(module) {
    this.module = module;
  }

  // Seeds the one generator; the same seed gives the same sets everywhere.
  seed(seed) { this.module._tw_seed(seed >>> 0); }
  clockSeed() { return this.module._tw_clock_seed() >>> 0; }
  // Moves on past `count` sets, as that many presses would.
  skip(count) { this.module._tw_skip(count); }

  // The next set of the sequence: { problems, answers }, CR LF line breaks as built.
  build(classText, nameText) {
    this.write(classText, nameText);
    this.module._tw_build(classText.length, nameText.length);
    this.module._tw_sheet_text(0);
    const problems = this.result();
    this.module._tw_sheet_text(1);
    return { problems, answers: this.result() };
  }

  // One set for the class: the first pupil's build is kept; each later pupil gets it under
  // their own name (the next set of the sequence lends only its header lines).
  buildSame(classText, nameText, first) {
    this.write(classText, nameText);
    this.module._tw_build_same(classText.length, nameText.length, first ? 1 : 0);
    this.module._tw_sheet_text(0);
    const problems = this.result();
    this.module._tw_sheet_text(1);
    return { problems, answers: this.result() };
  }

  // A set aimed at errors: set `number` of `seed` built where the sequence stands, which stays
  // there; its groups drawn by `aim.weights`, its headers naming `aim.from` (YYYY-MM-DD).
  // `same`: 0 the pupil's own set, 1 the class's one set for its first pupil, 2 a later one.
  buildAimed(classText, nameText, seed, number, aim, same = 0) {
    this.write(classText, nameText, aim.from);
    const [w0, w1, w2, w3, w4] = aim.weights;
    if (!this.module._tw_build_aimed(classText.length, nameText.length, aim.from.length,
                                     seed >>> 0, number, w0, w1, w2, w3, w4, same)) {
      throw new Error('按错题出题的比例不对');
    }
    this.module._tw_sheet_text(0);
    const problems = this.result();
    this.module._tw_sheet_text(1);
    return { problems, answers: this.result() };
  }

  // The page's marks, the bytes of a marks file, read for the aims asked after; false when
  // they cannot be read.
  aimMarks(bytes) {
    const at = this.module._tw_aim_room(bytes.length) >>> 0;
    this.module.HEAPU8.set(bytes, at);  // read after the call: memory may have grown
    return this.module._tw_aim_marks() !== 0;
  }
  // The aim those marks give a pupil (or with `classWide` their whole class): { weights,
  // lastMarked (UTC) }, or null when they show no error.
  aimOf(classText, nameText, classWide) {
    this.write(classText, nameText);
    this.module._tw_aim_of(classText.length, nameText.length, classWide ? 1 : 0);
    return JSON.parse(this.result());
  }

  // Whether the plans that follow are of one set for the class (their headers say 全班同一套).
  sameSet(on) { this.module._tw_same_set(on ? 1 : 0); }
  // The classes of the pupils given one set, each once: the class key names them.
  sameSetClasses() {
    this.module._tw_same_set_classes();
    return this.result();
  }

  // The marking key: started for worksheet pages `first` to `last` of `seed`'s sets, a pupil's
  // whole key added at a time in list order, measured, then planned: [{ header, lines: [[row,
  // column, text, heading]] }].
  markingStart(first, last, seed) { this.module._tw_marking_start(first, last, seed >>> 0); }
  markingAdd(classText, nameText, answers, number) {
    this.write(classText, nameText, answers);
    this.module._tw_marking_add(classText.length, nameText.length, answers.length, number);
  }
  markingMeasure() {
    this.module._tw_marking_measure();
    return JSON.parse(this.result());
  }
  markingPlan(headingCells, roomLines) {
    this.module._tw_marking_plan(headingCells, roomLines);
    return JSON.parse(this.result());
  }

  // One Chinese line when the class or name is too long for paper, '' when both fit.
  longEntry(classText, nameText, where) {
    this.write(classText, nameText, where);
    this.module._tw_long_entry(classText.length, nameText.length, where.length);
    return this.result();
  }

  // One Chinese line naming the first character of the class or name that the sheets' font
  // lacks, '' when it draws them all.
  lackingCharacter(classText, nameText, where) {
    this.write(classText, nameText, where);
    this.module._tw_lacking_character(classText.length, nameText.length, where.length);
    return this.result();
  }

  widestHeader(set) {
    this.write(set.classText, set.nameText);
    this.module._tw_widest_header(set.classText.length, set.nameText.length, set.seed >>> 0,
                                  set.number);
    return this.result();
  }

  keyColumns(roomy) { return this.module._tw_key_columns(roomy ? 1 : 0); }

  // The last build's printed pages: [{ answers, pitch, columns, header, lines: [[row, column,
  // text]] }], a worksheet page's header line with a fourth item, { rebuilt, fields: [[at,
  // size] of the class, of the name] }. `layout`: { parts, first, last, roomy }.
  plan(set, layout, roomLines) {
    this.write(set.classText, set.nameText);
    this.module._tw_plan(set.classText.length, set.nameText.length, set.seed >>> 0, set.number,
                         layout.parts, layout.first, layout.last, layout.roomy ? 1 : 0,
                         roomLines);
    return JSON.parse(this.result());
  }

  // A typed or pasted list, a line a pupil (class TAB name, or a name): { pupils: [[class,
  // name, line]], note } or { error }, naming the list `listName`.
  typedRoster(text, defaultClass, listName) {
    this.write(defaultClass);
    this.module._tw_roster_start(defaultClass.length);
    this.write(text);
    this.module._tw_roster_text(text.length);
    this.write(listName);
    this.module._tw_roster_finish(listName.length);
    return JSON.parse(this.result());
  }

  // A class-list file: hand in its bytes, then read it; a reading may ask for zip parts
  // ({ pending: [[entry, offset, length, size]] }), which are inflated and handed in before
  // it reads again. rosterDone lets go of the file.
  rosterFile(bytes) {
    const at = this.module._tw_roster_file(bytes.length) >>> 0;
    this.module.HEAPU8.set(bytes, at);  // read after the call: memory may have grown
  }
  readRoster(defaultClass, fileName) {
    this.write(defaultClass, fileName);
    this.module._tw_roster_read(defaultClass.length, fileName.length);
    return JSON.parse(this.result());
  }
  // Room in the core for an inflated part of at most `bytes` bytes: a function giving the
  // room's bytes (the core's memory may move while it is filled), until givePart.
  partRoom(bytes) {
    const at = this.module._tw_roster_part(bytes) >>> 0;
    return () => this.module.HEAPU8.subarray(at, at + bytes);
  }
  // Hands in the part written into the room, `length` bytes of it; -1: it would not inflate.
  givePart(entry, length) {
    this.module._tw_roster_part_given(entry, length);
  }
  rosterDone() { this.module._tw_roster_done(); }

  // Marks, by the desktop's rules. A file crosses as its bytes (a Uint8Array) into one of two
  // rooms: 0 the page's own marks, as the text of a marks file; 1 a file being imported.
  marksRoom(room, bytes) {
    const at = this.module._tw_marks_room(room, bytes.length) >>> 0;
    this.module.HEAPU8.set(bytes, at);  // read after the call: memory may have grown
  }
  // The marks file in a room: { fault } with the desktop's Chinese line, or the file as the
  // rules write it, { format, version, runs, marks }; room 1 takes a run record too.
  marksRead(room) {
    this.module._tw_marks_read(room);
    return JSON.parse(this.result());
  }
  // Room 1 merged into room 0: { fault } or { added, replaced, kept, changed: { runs, marks } },
  // the marks added or replaced and the runs the page lacked.
  marksMerge() {
    this.module._tw_marks_merge();
    return JSON.parse(this.result());
  }
  // Room 0 as the marks file to export: its text, or { fault } as JSON text.
  marksWrite() {
    this.module._tw_marks_write();
    return this.result();
  }
  // A run record's text: `run` { seed, firstSet, sameSet, firstPage, lastPage, part (as
  // Parts), classFiles, date }, `pupils` [[class, name]] in list order, as typed; `aims`, when
  // given, each pupil's { weights, from } or null.
  runRecord(run, pupils, aims = null) {
    this.write(run.date);
    this.module._tw_run_start(run.seed >>> 0, run.firstSet, run.sameSet ? 1 : 0, run.firstPage,
                              run.lastPage, run.part, run.classFiles);
    for (const [classText, nameText] of pupils) {
      this.write(classText, nameText);
      this.module._tw_run_pupil(classText.length, nameText.length);
    }
    this.module._tw_run_text();
    const record = this.result();
    if (!aims?.some((aim) => aim)) {
      return record;
    }
    aims.forEach((aim, index) => {
      if (aim) {
        this.write(aim.from);
        this.module._tw_record_aim(index, ...aim.weights);
      }
    });
    this.write(record);
    this.module._tw_record_aimed();
    const aimed = this.result();
    if (!aimed) {
      throw new Error('按错题出题的记录写不出来');
    }
    return aimed;
  }
  // { positions: [the kind's index at positions 1 to 34], kinds: [{ key, name, count }] }.
  marksKinds() {
    this.module._tw_marks_kinds();
    return JSON.parse(this.result());
  }
  // The problem numbers typed ("3 7 12", "3，7、12"), ascending, or null.
  typedPositions(text) {
    this.write(text);
    this.module._tw_marks_typed();
    return JSON.parse(this.result());
  }
  // Worksheet page `page` of a built set: { header, problems: [[row, problem, answer]] for
  // positions 1 to 34, kinds: [the kind's index at positions 1 to 34] }, the header line as
  // printed. `aimed`: { seed, set, weights } of an aimed set, whose page has its own groups.
  pageProblems(built, page, aimed = null) {
    this.write(built.problems, built.answers);
    const [w0, w1, w2, w3, w4] = aimed?.weights ?? [0, 0, 0, 0, 0];
    this.module._tw_marks_page(built.problems.length, built.answers.length, page, aimed ? 1 : 0,
                               (aimed?.seed ?? 0) >>> 0, aimed?.set ?? 1, w0, w1, w2, w3, w4);
    return JSON.parse(this.result());
  }

  // Puts the texts one after another into the core's input.
  write(...texts) {
    const total = texts.reduce((sum, text) => sum + text.length, 0);
    const at = this.module._tw_input(total) >>> 1;
    const units = this.module.HEAPU16;  // read after the call: memory may have grown
    let offset = at;
    for (const text of texts) {
      for (let i = 0; i < text.length; ++i) {
        units[offset++] = text.charCodeAt(i);
      }
    }
  }

  result() {
    const at = this.module._tw_result() >>> 1;
    const length = this.module._tw_result_length();
    const units = this.module.HEAPU16;
    const pieces = [];
    for (let i = 0; i < length; i += kChunk) {
      pieces.push(String.fromCharCode.apply(null, units.subarray(at + i, at + Math.min(length, i + kChunk))));
    }
    return pieces.join('');
  }
}

// Starts the module made by `factory` (emscripten's createTessorin). `source`: the module's
// bytes (a Uint8Array), or emscripten options that supply it; a page opened from a file cannot
// fetch it.
export async function openCore(factory, source = {}) {
  const options = source instanceof Uint8Array ? { wasmBinary: source } : source;
  return new Core(await factory(options));
}
