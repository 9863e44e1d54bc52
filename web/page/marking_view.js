// 批改: marking a printed worksheet page pupil by pupil, on a phone or tablet beside the paper.
// A kept run and a worksheet page are chosen; each pupil's page shows as printed, each problem
// with its answer beside it; a tap marks a problem wrong, 全对 none, 缺交 an absence; 保存，下一个
// (or Enter) keeps the mark at once and shows the next pupil. Marks go to and come from
// 批改记录.json through the core, by the desktop's rules.
import { MarksStore, runId } from './marks_store.js';
import { kMaxSet, wholeNumber } from './numbers.js';

const $ = (id) => document.getElementById(id);

// The highest set a run prints: 第几套 reaches kMaxSet and a list's pupils (at most the rules'
// 20000 to a run) follow it. A record naming a later one was not written by Tessorin, and passing
// over millions of sets to build it would hold the page for minutes: that pupil is marked by the
// numbers typed, as the desktop's marks window does.
const kLastPrintedSet = kMaxSet + 20000;

// Where the marking view says what went wrong, and what an import or export did.
export const kMarkingPlaces = ['marking-error', 'marks-error'];

class Said extends Error {
  constructor(message, where) {
    super(message);
    this.where = where;
  }
}

// Not while an input method is composing: its Enter takes the syllables typed as they are.
const composing = (event) => event.isComposing || event.keyCode === 229;

// The day as YYYY-MM-DD, in the teacher's own time.
function today() {
  const now = new Date();
  const two = (n) => String(n).padStart(2, '0');
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

const runLabel = (run) => {
  const sets = run.sameSet ? `全班同一套：第 ${run.firstSet} 套`
    : run.pupils.length === 1 ? `第 ${run.firstSet} 套`
      : `第 ${run.firstSet}–${run.firstSet + run.pupils.length - 1} 套`;
  return `${run.class || '（没有班级）'} · ${run.date} · ${run.pupils.length} 人 · 题目编号 ${run.seed}，${sets}`;
};

// Downloads `text` as a file named `name`.
function download(name, text) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

export class MarkingView {
  // `coreMoved` is called whenever the view moves the core's generator.
  constructor(core, coreMoved = () => {}) {
    this.core = core;
    this.coreMoved = coreMoved;
    this.store = null;
    this.storing = null;  // the store being opened: a promise of it
    this.runs = [];
    this.kinds = core.marksKinds();
    this.sheet = null;  // { run, page, marks: Map of pupil number to their saved mark }
    this.index = 0;  // the pupil shown, from 0 in list order
    this.wrong = new Set();
    this.absent = false;
    this.position = null;  // { seed, set }: the set the core's generator would build next
    this.problems = new Map();  // set number to its page's problems, for the sheet shown
  }

  // Opens the store and lists its runs; the page works on without it, saying so here.
  async start() {
    try {
      this.store = await (this.storing = MarksStore.open());
    } catch {
      $('marking-help').textContent = '这个浏览器不能在本机保存批改记录（也许是隐私模式），批改和导入都用不了';
      return;
    }
    await this.listRuns();
  }

  async readyStore(where) {
    if (!this.store) {
      await this.storing?.catch(() => {});
    }
    if (!this.store) {
      throw new Said('这个浏览器不能在本机保存批改记录', where);
    }
    return this.store;
  }

  // Keeps the run a print just made: `run` { seed, firstSet, sameSet, firstPage, lastPage,
  // part, classFiles }, `pupils` [[class, name]] in list order.
  async keepRun(run, pupils, aims = null) {
    const record = JSON.parse(this.core.runRecord({ ...run, date: today() }, pupils, aims));
    delete record.format;
    delete record.version;
    await this.storing?.catch(() => {});
    if (!this.store) {
      return;  // the view says already that this browser keeps nothing
    }
    await this.store.putRun(record);
    await this.listRuns(runId(record));
  }

  // The marks kept here as a marks file's bytes, for aiming sets at them; null where this
  // browser keeps nothing.
  async marksFile() {
    await this.storing?.catch(() => {});
    return this.store ? this.store.asFile() : null;
  }

  // The kept runs in the chooser, the latest first; `chosen` (a run's id) is selected.
  async listRuns(chosen = $('marking-run').value) {
    this.runs = (await this.store.runs()).sort((a, b) => b.date.localeCompare(a.date));
    const options = this.runs.map((run) => {
      const option = document.createElement('option');
      option.value = runId(run);
      option.textContent = runLabel(run);
      return option;
    });
    $('marking-run').replaceChildren(...options);
    $('marking-none').hidden = this.runs.length > 0;
    if (options.some((option) => option.value === chosen)) {
      $('marking-run').value = chosen;
    }
    this.listPages();
  }

  chosenRun() {
    return this.runs.find((run) => runId(run) === $('marking-run').value) ?? null;
  }

  // The chosen run's worksheet pages in the page chooser, keeping the page chosen if it has it.
  listPages() {
    const run = this.chosenRun();
    const was = $('marking-page').value;
    const options = [];
    for (let page = run?.firstPage ?? 1; run && page <= run.lastPage; ++page) {
      const option = document.createElement('option');
      option.value = String(page);
      option.textContent = `第 ${page} 页`;
      options.push(option);
    }
    $('marking-page').replaceChildren(...options);
    if (options.some((option) => option.value === was)) {
      $('marking-page').value = was;
    }
    $('marking-begin').disabled = !run;
  }

  // Shows the chosen run's chosen page, from the first pupil not yet marked.
  async begin() {
    const run = this.chosenRun();
    if (!run) {
      throw new Said('还没有打印记录：先用“打印”或“打印全班”打印，或者导入批改记录', 'marking-error');
    }
    const page = Number($('marking-page').value);
    const marks = new Map((await this.store.marksOn(run, page)).map((mark) => [mark.pupil, mark]));
    this.sheet = { run, page, marks };
    this.problems = new Map();
    const pupils = $('marking-pupil');
    pupils.replaceChildren(...run.pupils.map((pupil, at) => {
      const option = document.createElement('option');
      option.value = String(at);
      return option;
    }));
    this.labelPupils();
    $('marking-sheet').hidden = false;
    const first = run.pupils.findIndex((pupil) => !this.savedMark(pupil));
    this.show(first < 0 ? 0 : first);
    $('marking-problems').querySelector('button')?.focus();
  }

  // A pupil's saved mark on the sheet shown, if any: their number and name must both agree.
  savedMark(pupil) {
    const mark = this.sheet.marks.get(pupil.number);
    return mark && mark.name === pupil.name ? mark : null;
  }

  labelPupils() {
    const options = $('marking-pupil').options;
    this.sheet.run.pupils.forEach((pupil, at) => {
      const mark = this.savedMark(pupil);
      const state = !mark ? '' : mark.absent ? ' · 缺交' : ` · 错 ${mark.wrong.length}`;
      options[at].textContent = `${pupil.number}. ${pupil.name}${state}`;
    });
    const marked = this.sheet.run.pupils.filter((pupil) => this.savedMark(pupil)).length;
    $('marking-count').textContent = `已批改 ${marked} / ${this.sheet.run.pupils.length} 人`;
  }

  // The problems of worksheet page `page` of set `set`, built as the run printed them.
  problemsOf(pupil) {
    const { run, page } = this.sheet;
    // Pupils of one set for the class share it, unless aimed: then each by their own weights.
    const kept = this.problems.get(pupil.aim ? `${pupil.set} ${pupil.aim}` : pupil.set);
    if (kept) {
      return kept;
    }
    if (pupil.set > kLastPrintedSet) {
      return { header: `第 ${pupil.set} 套不是 Tessorin 打印的套数，这一页不显示；照卷子在“错题”里写错题的题号。`,
               problems: [] };
    }
    const here = this.position;
    if (!here || here.seed !== run.seed || here.set > pupil.set) {
      this.core.seed(run.seed);
      this.core.skip(pupil.set - 1);
    } else if (here.set < pupil.set) {
      this.core.skip(pupil.set - here.set);
    }
    // An aimed set is drawn aside from its place, as it was printed: the sequence stays there.
    const aimed = pupil.aim ? { seed: run.seed, set: pupil.set, weights: pupil.aim } : null;
    const built = aimed
      ? this.core.buildAimed(run.class, pupil.name, run.seed, pupil.set,
                             { weights: pupil.aim, from: pupil.aimFrom ?? '' })
      : this.core.build(run.class, pupil.name);
    this.position = { seed: run.seed, set: aimed ? pupil.set : pupil.set + 1 };
    this.coreMoved();
    const problems = this.core.pageProblems(built, page, aimed);
    this.problems.set(pupil.aim ? `${pupil.set} ${pupil.aim}` : pupil.set, problems);
    return problems;
  }

  // Shows pupil `index` (from 0): their page, and their saved mark or none.
  show(index) {
    const { run, page } = this.sheet;
    this.index = index;
    const pupil = run.pupils[index];
    const mark = this.savedMark(pupil);
    this.wrong = new Set(mark?.wrong ?? []);
    this.absent = mark?.absent ?? false;
    $('marking-pupil').value = String(index);
    $('marking-who').textContent = `${pupil.number}. ${pupil.name}`;
    $('marking-where').textContent = `第 ${page} 页 · 第 ${pupil.set} 套`;
    const seconds = mark?.seconds ?? null;
    $('marking-minutes').value = seconds === null ? '' : String(Math.floor(seconds / 60));
    $('marking-seconds').value = seconds === null ? '' : String(seconds % 60);
    $('marking-state').textContent = mark
      ? `已保存（${new Date(mark.marked).toLocaleString('zh-CN')}），可以改了再保存` : '还没有批改';
    $('marking-prev').disabled = index === 0;
    $('marking-next').disabled = index === run.pupils.length - 1;
    const shown = this.problemsOf(pupil);
    $('marking-header').textContent = shown.header;
    this.drawProblems(shown.problems, shown.kinds);
    this.drawState();
  }

  // `kinds`: the kind's index at each position, as the page's groups place them.
  drawProblems(problems, kinds = this.kinds.positions) {
    const rows = [];
    problems.forEach(([row, problem, answer], at) => {
      const position = at + 1;
      if (!rows[row]) {
        rows[row] = document.createElement('div');
        rows[row].className = 'marking-row';
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'problem';
      button.dataset.position = String(position);
      button.dataset.problem = problem;  // as printed
      const kind = this.kinds.kinds[kinds[at]];
      button.title = `第 ${position} 题 · ${kind.name}`;
      const number = document.createElement('span');
      number.className = 'number';
      number.textContent = String(position);
      const shown = document.createElement('span');
      shown.className = 'problem-text';
      // The blanks a remainder's quotient and remainder are written in are left out on screen.
      shown.textContent = problem.replace(/\(\s*\)…\(\s*\)$/, '');
      const key = document.createElement('span');
      key.className = 'answer';
      key.textContent = answer;
      button.append(number, shown, key);
      rows[row].append(button);
    });
    $('marking-problems').replaceChildren(...rows.filter((row) => row));
  }

  // The taps, 缺交 and (unless they are being typed) the numbers of the wrong problems as the
  // mark being made has them.
  drawState(numbers = true) {
    for (const button of $('marking-problems').querySelectorAll('.problem')) {
      const wrong = this.wrong.has(Number(button.dataset.position));
      button.setAttribute('aria-pressed', String(wrong));
      button.disabled = this.absent;
    }
    $('marking-absent').setAttribute('aria-pressed', String(this.absent));
    if (numbers) {
      $('marking-typed').value = [...this.wrong].sort((a, b) => a - b).join(' ');
    }
    $('marking-typed').disabled = this.absent;
    const wrong = this.wrong.size;
    $('marking-tally').textContent = this.absent ? '缺交' : wrong === 0 ? '全对' : `错 ${wrong} 题`;
  }

  toggle(position) {
    if (this.absent) {
      return;
    }
    if (!this.wrong.delete(position)) {
      this.wrong.add(position);
    }
    this.drawState();
  }

  allRight() {
    this.wrong.clear();
    this.absent = false;
    this.drawState();
  }

  toggleAbsent() {
    this.absent = !this.absent;
    if (this.absent) {
      this.wrong.clear();
      $('marking-minutes').value = '';
      $('marking-seconds').value = '';
    }
    this.drawState();
  }

  // The numbers typed in 错题 become the wrong problems as they are typed; a word that is no
  // number from 1 to 34 leaves the taps as they were, and is said when the mark is saved.
  typed(strict) {
    const positions = this.core.typedPositions($('marking-typed').value);
    if (!positions) {
      if (strict) {
        throw new Said('错题请写题号 1 到 34，用空格或逗号隔开，例如：3 7 12', 'marking-error');
      }
      return;
    }
    this.wrong = new Set(positions);
    this.drawState(false);
  }

  // The time written in the header's ____分____秒, in seconds, or null when none was.
  seconds() {
    const minutesText = $('marking-minutes').value;
    const secondsText = $('marking-seconds').value;
    if (!minutesText.trim() && !secondsText.trim()) {
      return null;
    }
    const minutes = minutesText.trim() ? wholeNumber(minutesText, 0, 1440) : 0;
    const seconds = secondsText.trim() ? wholeNumber(secondsText, 0, 59) : 0;
    if (minutes === null || seconds === null || minutes * 60 + seconds > 24 * 60 * 60) {
      throw new Said('用时请写分（0 到 1440）和秒（0 到 59）的整数，不知道就空着', 'marking-error');
    }
    return minutes * 60 + seconds;
  }

  // Keeps the mark shown, then shows the next pupil (the last stays, saying all are done).
  async save() {
    if (!this.sheet) {
      return;
    }
    if (!$('marking-typed').disabled) {
      this.typed(true);
    }
    const focused = document.activeElement;
    const { run, page } = this.sheet;
    const pupil = run.pupils[this.index];
    const before = this.savedMark(pupil);
    // A correction is later than the mark it corrects, even within the same millisecond.
    let marked = new Date().toISOString();
    if (before && marked <= before.marked) {
      marked = new Date(Date.parse(before.marked) + 1).toISOString();
    }
    const mark = {
      run: { class: run.class, seed: run.seed, firstSet: run.firstSet, sameSet: run.sameSet },
      pupil: pupil.number, name: pupil.name, set: pupil.set, page, absent: this.absent,
      seconds: this.absent ? null : this.seconds(),
      wrong: this.absent ? [] : [...this.wrong].sort((a, b) => a - b),
      marked,
    };
    // Read back by the rules, as an import would read it: what is kept always reads.
    this.core.marksRoom(0, new TextEncoder().encode(JSON.stringify(
      { format: 'tessorin-marks', version: 1, runs: [], marks: [mark] })));
    const read = this.core.marksRead(0);
    if (read.fault) {
      throw new Said(read.fault, 'marking-error');
    }
    const kept = read.marks[0];
    await this.store.putMarks([kept]);
    this.sheet.marks.set(pupil.number, kept);
    this.labelPupils();
    if (this.index + 1 < run.pupils.length) {
      this.show(this.index + 1);
      $('marking-note').textContent = `已保存 ${pupil.number}. ${pupil.name}`;
    } else {
      this.show(this.index);
      $('marking-note').textContent = `已保存 ${pupil.number}. ${pupil.name}；这是名单上最后一个学生`;
    }
    // Typing goes on in the box it was in; a tap or a key on a problem goes back to the first.
    if (focused?.tagName === 'INPUT' && $('marking-sheet').contains(focused) && !focused.disabled) {
      focused.focus();
      focused.select();
    } else {
      $('marking-problems').querySelector('button:not(:disabled)')?.focus();
    }
  }

  go(step) {
    const next = this.index + step;
    if (this.sheet && next >= 0 && next < this.sheet.run.pupils.length) {
      $('marking-note').textContent = '';
      this.show(next);
    }
  }

  // 导出批改记录: every mark kept, with the runs they belong to, as 批改记录.json.
  async exportMarks() {
    const store = await this.readyStore('marks-error');
    const marks = await store.marks();
    if (marks.length === 0) {
      throw new Said('还没有批改记录可以导出', 'marks-error');
    }
    this.core.marksRoom(0, await store.asFile());
    const text = this.core.marksWrite();
    if (text.startsWith('{"fault":')) {
      throw new Said(JSON.parse(text).fault, 'marks-error');
    }
    download('批改记录.json', text);
    $('marks-note').textContent = `已导出 ${marks.length} 条批改记录：批改记录.json`;
  }

  // 导入批改记录: a marks file (the page's or the desktop's) merged into what is kept, the later
  // mark kept at each place; a run record (出题记录.json) adds its run. A file refused changes
  // nothing.
  async importMarks(file) {
    const store = await this.readyStore('marks-error');
    // Far enough past the rules' limit (16 MiB) to be refused by it; a mistaken huge file is never
    // read whole.
    const bytes = new Uint8Array(await file.slice(0, 64 * 1024 * 1024).arrayBuffer());
    this.core.marksRoom(1, bytes);
    this.core.marksRoom(0, await store.asFile());
    const merged = this.core.marksMerge();
    this.core.marksRoom(1, new Uint8Array(0));
    if (merged.fault) {
      throw new Said(merged.fault, 'marks-error');
    }
    await store.addRuns(merged.changed.runs);
    await store.putMarks(merged.changed.marks);
    await this.listRuns();
    const runs = merged.changed.runs.length ? `，新的打印记录 ${merged.changed.runs.length} 个` : '';
    $('marks-note').textContent =
      `${file.name}：新增 ${merged.added} 条，替换 ${merged.replaced} 条（文件里的更新），保留 ${merged.kept} 条（本机的一样新或更新）${runs}`;
    if (this.sheet) {
      const { run, page } = this.sheet;
      this.sheet.marks = new Map((await store.marksOn(run, page)).map((mark) => [mark.pupil, mark]));
      this.labelPupils();
      this.show(this.index);
    }
  }

  // The view's controls; `guarded` runs a handler, saying its failure where it belongs.
  wire(guarded) {
    $('marking-run').addEventListener('change', () => this.listPages());
    $('marking-begin').addEventListener('click', guarded(() => this.begin(), 'marking-error'));
    $('marking-problems').addEventListener('click', (event) => {
      const button = event.target.closest('.problem');
      if (button) {
        this.toggle(Number(button.dataset.position));
      }
    });
    $('marking-all-right').addEventListener('click', () => this.allRight());
    $('marking-absent').addEventListener('click', () => this.toggleAbsent());
    $('marking-save').addEventListener('click', guarded(() => this.save(), 'marking-error'));
    $('marking-prev').addEventListener('click', () => this.go(-1));
    $('marking-next').addEventListener('click', () => this.go(1));
    $('marking-pupil').addEventListener('change', () => {
      $('marking-note').textContent = '';
      this.show(Number($('marking-pupil').value));
    });
    $('marking-typed').addEventListener('input', () => this.typed(false));
    // Enter saves: in the boxes and on a problem (Space marks it); the other buttons and the
    // choosers keep their own Enter.
    const save = guarded(() => this.save(), 'marking-error');
    $('marking-sheet').addEventListener('keydown', (event) => {
      const target = event.target;
      const own = (target.tagName === 'BUTTON' && !target.classList.contains('problem')) ||
                  target.tagName === 'SELECT';
      if (event.key === 'Enter' && !composing(event) && !own) {
        event.preventDefault();
        save(event);
      }
    });
    $('marks-export').addEventListener('click', guarded(() => this.exportMarks(), 'marks-error'));
    $('marks-import').addEventListener('change', guarded(async (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) {
        await this.importMarks(file);
      }
    }, 'marks-error'));
  }
}
