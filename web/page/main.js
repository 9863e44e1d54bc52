// The page: the window's boxes and button, the seed and set, copying, and printing one pupil
// or a whole class. It reads what was typed, asks the core, and shows what the core made.
import { Parts, openCore } from './core.js';
import { readClassFile, readTypedList } from './class_list.js';
import { LineWidths, blankPage, setPages } from './paper_layout.js';
import { markingPages } from './marking_layout.js';
import { classTitle, pupilTitle, titlePrint, untitlePrint } from './print_title.js';
import { ClassParts, countPages, kKeysAtEnd, paperQuestion, walkPupils } from './class_print.js';
import { kMaxSeed, kMaxSet, wholeNumber } from './numbers.js';
import { askedByAddress, showInAddress } from './address.js';
import { Memory } from './memory.js';
import { Visits } from './visits.js';
import { enterPresses } from './enter_presses.js';
import { MarkingView, kMarkingPlaces } from './marking_view.js';

const $ = (id) => document.getElementById(id);

// Inside the single file the module comes compiled already (a promise of it); the separate
// files let emscripten's loader fetch tessorin.wasm.
function compiledModule() {
  const compiled = globalThis.tessorinWasm;
  if (!compiled) {
    return {};
  }
  return {
    instantiateWasm(imports, receive) {
      compiled.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
        .catch((error) => showError(`无法启动：${error.message}`));
      return {};
    },
  };
}

// Each message shows beside what it is about: 班级 and 姓名 (and the page as a whole), the seed
// and set, the printed pages, the class list.
const kMessagePlaces = ['error', 'set-error', 'paper-error', 'class-error', ...kMarkingPlaces];

class Said extends Error {
  constructor(message, where) {
    super(message);
    this.where = where;
  }
}

function showError(message, where = 'error') {
  $(where).textContent = message;
}

function clearMessages() {
  kMessagePlaces.forEach((where) => showError('', where));
}

// The set the address names, or null; one it cannot name is said beside the seed.
function addressSet() {
  const asked = askedByAddress();
  if (asked?.error) {
    throw new Said(asked.error, 'set-error');
  }
  return asked;
}

class Page {
  // `first` is the { seed, set } the boxes start at.
  constructor(core, first) {
    this.core = core;
    this.shown = null;  // { seed, set } of the sheets in the boxes
    this.built = null;  // their texts as built, CR LF and all
    this.builtFor = null;  // { classText, nameText } as they were read for them
    this.classFile = null;  // { bytes, name } of the class list opened, if any
    this.position = null;  // { seed, set }: the set the core's generator would build next
    this.classJob = false;  // the print-out holds a class's pages, for the print just asked
    this.classParts = null;  // the parts of a class job still to print
    this.partsChosen = false;  // the teacher picked 内容
    this.onMade = () => {};  // (seed, last set) whenever sets are made
    this.onPrinted = () => {};  // (run, pupils, aims) whenever pupils' sets go to the printer
    this.marksFile = async () => null;  // the marks kept here, as a marks file's bytes
    this.oneAim = null;  // { key, aims } of the one pupil printed last by 打印
    this.lastBuilt = null;  // the texts of the set laid out last
    $('seed').value = String(first.seed);
    $('set').value = String(first.set);
  }

  // The seed and set the next press makes: the next in the sequence of what is shown, unless
  // the teacher typed another.
  nextSet() {
    const seed = wholeNumber($('seed').value, 0, kMaxSeed);
    const set = wholeNumber($('set').value, 1, kMaxSet);
    if (seed === null) {
      throw new Said(`题目编号须是 0 到 ${kMaxSeed} 的整数`, 'set-error');
    }
    if (set === null) {
      throw new Said(`第几套须是 1 到 ${kMaxSet} 的整数`, 'set-error');
    }
    if (this.shown && seed === this.shown.seed && set === this.shown.set) {
      return { seed, set: set < kMaxSet ? set + 1 : set };
    }
    return { seed, set };
  }

  // Brings the generator to the start of `wanted`, reseeding only when it is elsewhere.
  moveTo(wanted) {
    const here = this.position;
    if (!here || here.seed !== wanted.seed || here.set > wanted.set) {
      this.core.seed(wanted.seed);
      this.core.skip(wanted.set - 1);
    } else if (here.set < wanted.set) {
      this.core.skip(wanted.set - here.set);
    }
  }

  press() {
    this.dropClassJob();
    this.show(this.nextSet());
  }

  // Builds set `wanted` for the class and name typed and puts it in the boxes.
  show(wanted) {
    this.classJob = false;
    this.moveTo(wanted);
    // The boxes are read as typed: the core trims and fits them.
    this.built = this.core.build($('Text3').value, $('Text4').value);
    this.position = { seed: wanted.seed, set: wanted.set + 1 };
    this.shown = wanted;
    this.builtFor = { classText: $('Text3').value, nameText: $('Text4').value };
    $('Text1').value = this.built.problems;
    $('Text2').value = this.built.answers;
    $('seed').value = String(wanted.seed);
    $('set').value = String(wanted.set);
    showInAddress(wanted);
    this.onMade(wanted.seed, wanted.set);
    loadNamesFace(this.builtFor.classText + this.builtFor.nameText);
  }

  // What one pupil's print holds is what the boxes show for the class and name typed now: when
  // they were changed since the press, the same set is made again for them.
  showForFields() {
    if (!this.shown) {
      this.press();
    } else if (this.builtFor.classText !== $('Text3').value ||
               this.builtFor.nameText !== $('Text4').value) {
      this.show(this.shown);
    }
  }

  // Until the teacher picks 内容, a class prints as the desktop does, each pupil's problems and
  // then all the keys together, and one pupil both parts; the list shows which.
  defaultParts(forClass) {
    if (!this.partsChosen) {
      $('parts').value = String(forClass ? kKeysAtEnd : Parts.both);
    }
  }

  // What the teacher chose to put on paper: parts, worksheet pages, roomy.
  layout() {
    const first = wholeNumber($('first-sheet').value, 1, 40);
    const last = wholeNumber($('last-sheet').value, 1, 40);
    if (first === null || last === null || first > last) {
      throw new Said('打印的页数须是第 1 到 40 页，且起始页不大于结束页', 'paper-error');
    }
    return { parts: Number($('parts').value), first, last, roomy: $('roomy').checked };
  }

  // Builds the print-out for `pupils` ([[class, name, line]]) from set `firstSet` of `seed`,
  // each pupil the next set, or with `sameSet` every pupil set `firstSet` under their own name;
  // each pupil starts on an odd page, so two-sided sheets never mix.
  async printPupils(pupils, seed, firstSet, where, sameSet = false, aims = null) {
    this.layout();
    await this.readyToPrint(pupils, where, sameSet, aims);
    return this.layOutPupils(pupils, seed, firstSet, where, sameSet, this.layout(), aims);
  }

  // With 按错题练习, each pupil's aim from the marks kept here: { weights, from } or null for a
  // pupil whose marks show no error; with `classWide`, each pupil's class's. Null when off.
  async aimsFor(pupils, classWide, place) {
    if (!$('aimed').checked) {
      return null;
    }
    const bytes = await this.marksFile();
    if (!bytes) {
      throw new Said('这个浏览器没有保存批改记录，不能按错题出题', place);
    }
    if (!this.core.aimMarks(bytes)) {
      throw new Said('这台电脑上的批改记录读不出来，不能按错题出题', place);
    }
    return pupils.map(([classText, nameText]) => {
      const aim = this.core.aimOf(classText, nameText, classWide);
      return aim && { weights: aim.weights, from: localDay(aim.lastMarked) };
    });
  }

  // Checks every pupil's entries, then loads the names' face for them, before their widths
  // are measured and the sheets printed.
  async readyToPrint(pupils, where, sameSet, aims = null) {
    this.checkEntries(pupils, where, sameSet);
    const written = pupils.map(([classText, nameText]) => classText + nameText).join('') +
                    (sameSet ? '全班同一套' : '') +
                    (aims?.some((aim) => aim) ? '针对练习（）批改0123456789-' : '');
    await loadNamesFace(written);
  }

  // A name too long for paper, or with a character the sheets' font lacks, is said beside 姓名
  // for one pupil, beside the list for a class; as on the desktop, lengths are asked of the
  // whole list first.
  checkEntries(pupils, where, forClass) {
    const place = forClass || pupils.length > 1 ? 'class-error' : 'error';
    for (const check of ['longEntry', 'lackingCharacter']) {
      for (const [index, [classText, nameText, line]] of pupils.entries()) {
        const said = this.core[check](classText, nameText, where(line, index));
        if (said) {
          throw new Said(said, place);
        }
      }
    }
  }

  // printPupils once the faces are loaded; the browser's own print menu cannot wait for them.
  // `layout`: what the teacher chose, read now unless a class job kept it.
  layOutPupils(pupils, seed, firstSet, where, sameSet = false, layout = this.layout(),
               aims = null) {
    this.classJob = false;
    this.checkEntries(pupils, where, sameSet);
    const widths = new LineWidths(document);
    const printout = $('printout');
    printout.replaceChildren();
    const pages = walkPupils(this.core, pupils, seed, firstSet, layout, sameSet, {
      blank: () => printout.append(blankPage(document)),
      set: (set, built, setLayout) => {
        this.lastBuilt = built;
        const printed = setPages(this.core, set, built, setLayout, widths);
        printout.append(...printed);
        return printed.length;
      },
    }, aims);
    this.position = null;  // the generator has moved on
    return pages;
  }

  // Every pupil's key lines for the chosen worksheet pages, in list order, several pupils to a
  // printed page: a day's page of the class marked from a few sheets.
  async printMarkingKey() {
    if ($('same-set').checked) {
      throw new Said('全班同一套题时没有批改答案：全班答案就能批改每个学生', 'class-error');
    }
    const list = await this.classToPrint();
    if (list.error) {
      throw new Said(list.error, 'class-error');
    }
    const layout = this.layout();
    const wanted = this.nextSet();
    // With 按错题练习, the keys of the aimed sets 打印全班 prints from the same marks.
    const aims = await this.aimsFor(list.pupils, false, 'class-error');
    this.core.seed(wanted.seed);
    this.core.skip(wanted.set - 1);
    this.core.markingStart(layout.first, layout.last, wanted.seed);
    list.pupils.forEach(([classText, nameText], index) => {
      const aim = aims?.[index];
      let built;
      if (aim) {
        built = this.core.buildAimed(classText, nameText, wanted.seed, wanted.set + index, aim);
        this.core.skip(1);
      } else {
        built = this.core.build(classText, nameText);
      }
      this.core.markingAdd(classText, nameText, built.answers, wanted.set + index);
    });
    this.position = null;
    this.onMade(wanted.seed, wanted.set + list.pupils.length - 1);
    const written = list.pupils.map(([classText, nameText]) => classText + nameText).join('');
    await document.fonts.load(`16px "Tessorin Mono"`, `${written}批改答案续、（） `);
    const pages = markingPages(this.core, new LineWidths(document));
    $('printout').replaceChildren(...pages);
    this.classJob = true;
    const sheets = layout.first === layout.last ? `第 ${layout.first} 页`
                                                : `第 ${layout.first}–${layout.last} 页`;
    $('class-note').textContent =
      `批改答案：全班 ${list.pupils.length} 人，练习${sheets}，共 ${pages.length} 页；题目编号 ${wanted.seed}，第 ${wanted.set} 到 ${wanted.set + list.pupils.length - 1} 套${aimNote(aims, false)}`;
    titlePrint(classTitle(list.pupils, '批改答案'));
    window.print();
  }

  async printOne() {
    this.defaultParts(false);
    this.showForFields();
    $('aim-note').textContent = '';
    const { classText, nameText } = this.builtFor;
    const pupils = [[classText, nameText, 0]];
    const aims = await this.aimsFor(pupils, false, 'error');
    this.oneAim = aims && { key: this.oneKey(), aims };
    await this.printPupils(pupils, this.shown.seed, this.shown.set, () => '', false, aims);
    this.showAimed(aims);
    this.printedOne(this.layout(), aims);
    titlePrint(pupilTitle(classText, nameText));
    window.print();
  }

  // What names the one pupil's print: an aim worked out for it serves a later print of it.
  oneKey() {
    return JSON.stringify([this.builtFor.classText, this.builtFor.nameText, this.shown.seed,
                           this.shown.set]);
  }

  // The boxes show the aimed set printed, and the note says whom the marks aimed it at.
  showAimed(aims) {
    if (!aims) {
      $('aim-note').textContent = '';
      return;
    }
    const [aim] = aims;
    const name = this.builtFor.nameText.trim() || '这名学生';
    if (aim) {
      $('Text1').value = this.lastBuilt.problems;
      $('Text2').value = this.lastBuilt.answers;
      $('aim-note').textContent = `${name}按错题出题（${aim.from} 批改的错题）。`;
    } else {
      $('aim-note').textContent = `${name}的批改记录里没有错题，照常出题。`;
    }
  }

  // The run of the one pupil just laid out, kept for 批改.
  printedOne(layout = this.layout(), aims = null) {
    const { classText, nameText } = this.builtFor;
    this.onPrinted(runOf(this.shown.seed, this.shown.set, false, layout, 1),
                   [[classText, nameText]], aims);
  }

  // Ctrl+P or the browser's menu: the class just laid out for 打印全班, else what 打印 prints.
  beforePrint() {
    if (this.classJob) {
      return;
    }
    $('printout').replaceChildren();
    this.defaultParts(false);
    this.showForFields();
    const { classText, nameText } = this.builtFor;
    // The browser's menu cannot wait for the marks: an aim worked out by 打印 for this set serves.
    const aims = $('aimed').checked && this.oneAim?.key === this.oneKey() ? this.oneAim.aims : null;
    const layout = this.layout();
    this.layOutPupils([[classText, nameText, 0]], this.shown.seed, this.shown.set, () => '', false,
                      layout, aims);
    this.showAimed(aims);
    if ($('aimed').checked && !aims) {
      $('aim-note').textContent = '用浏览器的菜单打印的是照常出的题；要按错题出题，请按“打印”。';
    }
    this.printedOne(layout, aims);
    titlePrint(pupilTitle(classText, nameText));
  }

  // The class to print: the opened list, read again so pupils without a class take the class
  // typed now, or else the names pasted in.
  async classToPrint() {
    const defaultClass = $('Text3').value;
    if (this.classFile) {
      return readClassFile(this.core, this.classFile.bytes, this.classFile.name, defaultClass);
    }
    const typed = $('pupils').value;
    if (!typed.trim()) {
      throw new Said('请先粘贴学生名单，或打开名单文件', 'class-error');
    }
    return readTypedList(this.core, typed, defaultClass);
  }

  // The whole class is checked and its pages counted first; a long job is asked about before
  // anything is laid out, and a long list goes to the printer a part at a time.
  async printClass() {
    this.dropClassJob();
    this.defaultParts(true);
    const list = await this.classToPrint();
    if (list.error) {
      throw new Said(list.error, 'class-error');
    }
    const listName = this.classFile?.name ?? '学生名单';
    const wanted = this.nextSet();
    const sameSet = $('same-set').checked;
    const layout = this.layout();
    const where = (line) => `${listName}第 ${line} 行`;
    const aims = await this.aimsFor(list.pupils, sameSet, 'class-error');
    await this.readyToPrint(list.pupils, where, sameSet, aims);
    const pages = countPages(this.core, list.pupils, wanted.seed, wanted.set, layout, sameSet,
                             new LineWidths(document), aims);
    this.position = null;  // the generator has moved on
    const question = paperQuestion(list.pupils.length, pages);
    if (question && !window.confirm(question)) {
      $('class-note').textContent = '没有打印';
      return;
    }
    this.onMade(wanted.seed, sameSet ? wanted.set : wanted.set + list.pupils.length - 1);
    this.classParts = new ClassParts({ pupils: list.pupils, seed: wanted.seed,
                                       firstSet: wanted.set, sameSet, layout, where, aims,
                                       aimNote: aimNote(aims, sameSet) });
    // The whole job is one run, whichever part goes to the printer first.
    this.onPrinted(runOf(wanted.seed, wanted.set, sameSet, layout, this.classParts.count),
                   list.pupils, aims);
    this.printPart();
  }

  // Lays out the next part of the class job and prints it; the button offers the part after.
  printPart() {
    const parts = this.classParts;
    const { job } = parts;
    const part = parts.take();
    const pages = this.layOutPupils(part.pupils, job.seed, part.firstSet, job.where, job.sameSet,
                                    job.layout, part.aims);
    this.classJob = true;
    const sets = job.sameSet
      ? `全班同一套：第 ${job.firstSet} 套`
      : `第 ${part.firstSet} 到 ${part.firstSet + part.pupils.length - 1} 套`;
    const which = parts.count === 1 ? ''
      : `分 ${parts.count} 部分打印，第 ${part.number} 部分（第 ${part.first + 1}–${part.end} 名）已送去打印，`;
    $('class-note').textContent =
      `全班 ${job.pupils.length} 人，${which}共 ${pages} 页；题目编号 ${job.seed}，${sets}${job.aimNote}`;
    if (parts.left) {
      $('print-next').textContent = parts.nextLabel();
      $('print-next').hidden = false;
    } else {
      this.classParts = null;
      $('print-next').hidden = true;
    }
    titlePrint(classTitle(job.pupils, '全班'));
    window.print();
  }

  printNextPart() {
    if (this.classParts?.left) {
      this.printPart();
    }
  }

  // Lets go of the pages printed and of any parts of a class job still to print.
  dropClassJob() {
    this.classParts = null;
    $('print-next').hidden = true;
    this.releasePages();
  }

  // The pages laid out for a print serve only that print.
  releasePages() {
    this.classJob = false;
    $('printout').replaceChildren();
  }

  // A list refused leaves the box and any list opened before as they were.
  async openClassFile(file) {
    // One byte past the limit is enough to know; a mistaken huge file is never read whole.
    const bytes = new Uint8Array(await file.slice(0, 10 * 1024 * 1024 + 1).arrayBuffer());
    const typedClass = $('Text3').value;
    const list = await readClassFile(this.core, bytes, file.name, typedClass);
    if (list.error) {
      $('class-file').value = '';
      throw new Said(list.error, 'class-error');
    }
    this.classFile = { bytes, name: file.name };
    this.defaultParts(true);
    // The class the list's title or sheet names fills 班级, for the teacher to change: the list
    // is read again with that box when the class is printed.
    if (list.listClass) {
      $('Text3').value = list.listClass;
    }
    // Shown as it would be pasted: names alone when every pupil takes the class typed above.
    const ownClasses = list.pupils.some(([classText]) => classText !== typedClass);
    $('pupils').value = list.pupils
      .map(([classText, nameText]) => (ownClasses ? `${classText}\t${nameText}` : nameText)).join('\n');
    $('class-note').textContent = `${file.name}：${list.pupils.length} 名学生${list.note ? `；${list.note}` : ''}`;
  }
}

// A run as marking keeps it: the pupils' sets, the worksheet pages and what they hold.
function runOf(seed, firstSet, sameSet, layout, classFiles) {
  return { seed, firstSet, sameSet, firstPage: layout.first, lastPage: layout.last,
           part: Math.min(layout.parts, Parts.both), classFiles };
}

// What a class print says of its aims: how many pupils' sets follow their errors.
function aimNote(aims, sameSet) {
  if (!aims) {
    return '';
  }
  const aimed = aims.filter((aim) => aim).length;
  if (sameSet) {
    return aimed > 0 ? `。全班同一套题按错题出题（${aims.find((aim) => aim).from} 批改的错题）。`
                     : '。全班的批改记录里没有错题，照常出题。';
  }
  return `。${aims.length} 名学生中 ${aimed} 名按错题出题，其余照常出题。`;
}

// The day, here, of a marking time kept in UTC: the day the teacher marked on.
function localDay(marked) {
  const when = new Date(marked);
  const two = (number) => String(number).padStart(2, '0');
  return `${when.getFullYear()}-${two(when.getMonth() + 1)}-${two(when.getDate())}`;
}

// Loads the names' face for `text`, so its widths measure true when the sheets are laid out.
function loadNamesFace(text) {
  return document.fonts.load(`16px "Tessorin Mono"`, `${text} `);
}

// Runs a handler, saying any failure beside what it is about instead of losing it; once it
// has done its work, what was said before no longer holds.
function guarded(work, where = 'error') {
  return async (event) => {
    try {
      await work(event);
      clearMessages();
    } catch (error) {
      showError(error.message, error.where ?? where);
    }
  };
}

// A copy out of the big boxes gives the lines as built: a text area holds LF alone.
function copyAsBuilt(event) {
  const box = event.target;
  const selected = box.value.slice(box.selectionStart, box.selectionEnd);
  event.clipboardData.setData('text/plain', selected.replace(/\r?\n/g, '\r\n'));
  event.preventDefault();
}

async function copyBox(id) {
  await navigator.clipboard.writeText($(id).value.replace(/\r?\n/g, '\r\n'));
}

// The set the boxes start at: the address's, else the one after the last made on this machine,
// else the first of a seed from the clock.
function firstSet(core, kept) {
  try {
    const asked = addressSet();
    if (asked) {
      return asked;
    }
  } catch (error) {
    showError(error.message, error.where);
  }
  return kept ?? { seed: core.clockSeed(), set: 1 };
}

async function start() {
  const core = await openCore(globalThis.createTessorin, compiledModule());
  const visits = new Visits(new Memory());
  const restored = visits.restore();
  const page = new Page(core, firstSet(core, restored.next));
  page.partsChosen = restored.partsChosen;
  page.onMade = (seed, lastSet) => visits.madeSets(seed, lastSet);
  // 批改: the runs printed are kept for marking; a browser that keeps nothing still prints.
  const marking = new MarkingView(core, () => { page.position = null; });
  page.onPrinted = (run, pupils, aims) => {
    marking.keepRun(run, pupils, aims).catch((error) => showError(`这次打印没有记下来：${error.message}`,
                                                            'marking-error'));
  };
  page.marksFile = () => marking.marksFile();
  marking.wire(guarded);
  await marking.start();
  visits.watch();
  // An address edited in the open tab makes the set it names.
  window.addEventListener('hashchange', guarded(() => {
    const asked = addressSet();
    if (asked) {
      page.show(asked);
    }
  }, 'set-error'));
  $('Command1').addEventListener('click', guarded(() => page.press()));
  enterPresses([$('Text3'), $('Text4')], $('Command1'));
  $('print-one').addEventListener('click', guarded(() => page.printOne()));
  $('print-class').addEventListener('click', guarded(() => page.printClass()));
  $('print-marking').addEventListener('click', guarded(() => page.printMarkingKey()));
  $('print-next').addEventListener('click', guarded(() => page.printNextPart()));
  $('class-file').addEventListener('change', guarded(async (event) => {
    const file = event.target.files[0];
    if (file) {
      await page.openClassFile(file);
      page.dropClassJob();
      visits.listOpened(file.name);
    }
  }, 'class-error'));
  // A message goes once what it was about is typed again.
  const clearedBy = { 'Text3': 'error', 'Text4': 'error', 'seed': 'set-error', 'set': 'set-error',
                      'first-sheet': 'paper-error', 'last-sheet': 'paper-error',
                      'pupils': 'class-error' };
  for (const [id, where] of Object.entries(clearedBy)) {
    $(id).addEventListener('input', () => showError('', where));
  }
  // The class's pages serve the one print they were laid out for; a later one is one pupil's.
  window.addEventListener('beforeprint', () => {
    try {
      page.beforePrint();
    } catch (error) {
      showError(error.message, error.where ?? 'error');
    }
  });
  window.addEventListener('afterprint', () => {
    page.releasePages();
    untitlePrint();
  });
  for (const id of ['Text3', 'Text4']) {
    $(id).addEventListener('input', () => { loadNamesFace($(id).value).catch(() => {}); });
  }
  $('parts').addEventListener('change', () => { page.partsChosen = true; });
  $('pupils').addEventListener('input', () => {
    page.classFile = null;  // what is typed now is the list
    page.defaultParts(true);
    page.dropClassJob();
  });
  $('Text1').addEventListener('copy', copyAsBuilt);
  $('Text2').addEventListener('copy', copyAsBuilt);
  $('copy-problems').addEventListener('click', guarded(() => copyBox('Text1')));
  $('copy-answers').addEventListener('click', guarded(() => copyBox('Text2')));
  document.body.dataset.ready = 'true';
}

start().catch((error) => showError(`无法启动：${error.message}`));
