// The runs the page printed and the marks given on them, kept in this browser's IndexedDB
// (database "tessorin-marks"), so a mark saved is kept when the tab closes. Runs and marks are
// held in the marks file's own shape (a run as its record, without format and version; a mark
// as the file writes it); the rules that read, merge and write them are the core's.

export const kDatabase = 'tessorin-marks';
// 1: runs (by their key) and marks (by their place), marks found by run and page.
export const kVersion = 1;

// What names a run: the same class, seed, first set and choice of one set always means the
// same problems for the same places in the list.
export const runId = (run) => JSON.stringify([run.class, run.seed, run.firstSet, run.sameSet]);
// What names a mark's place: a later mark there replaces it.
export const placeId = (mark) => JSON.stringify([runId(mark.run), mark.pupil, mark.name, mark.page]);

// The same key, once aimed and once not (or by other weights), means other problems: the marks
// of one must never be read as marks of the other. As the desktop says it.
const kOtherSets = '这次出题和已记下的一次出题的班级、题目编号和第几套都相同，但题目不同（一次按错题练习）；没有记下它。';
const aimOf = (pupil) => JSON.stringify(pupil.aim ?? null);
function sameAims(kept, run) {
  const aims = new Map(kept.pupils.map((pupil) => [pupil.number, aimOf(pupil)]));
  return run.pupils.every((pupil) => !aims.has(pupil.number) || aims.get(pupil.number) === aimOf(pupil));
}

const done = (request) => new Promise((resolve, reject) => {
  request.onsuccess = () => resolve(request.result);
  request.onerror = () => reject(request.error);
});

const finished = (transaction) => new Promise((resolve, reject) => {
  transaction.oncomplete = () => resolve();
  transaction.onerror = () => reject(transaction.error);
  transaction.onabort = () => reject(transaction.error ?? new Error('aborted'));
});

// Each step from one version to the next, in order: a browser that kept an older database
// takes the steps it lacks, and keeps what it held.
const kUpgrades = [
  (db) => {
    db.createObjectStore('runs', { keyPath: 'id' });
    const marks = db.createObjectStore('marks', { keyPath: 'id' });
    marks.createIndex('sheet', ['runId', 'page']);
  },
];

export class MarksStore {
  constructor(db) {
    this.db = db;
  }

  // The store, opened (made or upgraded as needed); rejects where the browser keeps nothing.
  static open(factory = globalThis.indexedDB) {
    if (!factory) {
      return Promise.reject(new Error('no IndexedDB'));
    }
    const request = factory.open(kDatabase, kVersion);
    request.onupgradeneeded = (event) => {
      for (let step = event.oldVersion; step < kVersion; ++step) {
        kUpgrades[step](request.result, request.transaction);
      }
    };
    return done(request).then((db) => {
      // Another tab's newer page upgrading the database: this one lets go.
      db.onversionchange = () => db.close();
      return new MarksStore(db);
    });
  }

  // Keeps `run` (a run record without format and version) as printed last; a run of the same
  // key is kept once. The same key means the same set for each place in the list, so a shorter
  // print of it (one pupil's, from the class's first set) leaves the longer list kept, and the
  // worksheet pages kept are those of both prints.
  async putRun(run) {
    const transaction = this.db.transaction('runs', 'readwrite');
    const store = transaction.objectStore('runs');
    const id = runId(run);
    let refused = false;
    store.get(id).onsuccess = (event) => {
      const kept = event.target.result?.run;
      if (kept && !sameAims(kept, run)) {
        refused = true;
        return;
      }
      const chosen = kept && kept.pupils.length > run.pupils.length ? kept : run;
      const firstPage = Math.min(run.firstPage, kept?.firstPage ?? run.firstPage);
      const lastPage = Math.max(run.lastPage, kept?.lastPage ?? run.lastPage);
      store.put({ id, run: { ...chosen, firstPage, lastPage }, kept: Date.now() });
    };
    await finished(transaction);
    if (refused) {
      throw new Error(kOtherSets);
    }
  }

  // Adds the runs the store lacks; a run already kept keeps its own record.
  async addRuns(runs) {
    const transaction = this.db.transaction('runs', 'readwrite');
    const store = transaction.objectStore('runs');
    for (const run of runs) {
      // A run kept meanwhile stays as it is: its refusal neither aborts the rest nor fails them.
      store.add({ id: runId(run), run, kept: Date.now() }).onerror = (event) => {
        event.preventDefault();
        event.stopPropagation();
      };
    }
    await finished(transaction);
  }

  // The runs kept, the one kept last first.
  async runs() {
    const kept = await done(this.db.transaction('runs').objectStore('runs').getAll());
    return kept.sort((a, b) => b.kept - a.kept).map((entry) => entry.run);
  }

  // Keeps `marks`, each in place of any at its place, in one transaction: all or none.
  async putMarks(marks) {
    const transaction = this.db.transaction('marks', 'readwrite');
    const store = transaction.objectStore('marks');
    for (const mark of marks) {
      store.put({ id: placeId(mark), runId: runId(mark.run), page: mark.page, mark });
    }
    await finished(transaction);
  }

  // The marks of worksheet page `page` of `run`.
  async marksOn(run, page) {
    const index = this.db.transaction('marks').objectStore('marks').index('sheet');
    const kept = await done(index.getAll([runId(run), page]));
    return kept.map((entry) => entry.mark);
  }

  async marks() {
    const kept = await done(this.db.transaction('marks').objectStore('marks').getAll());
    return kept.map((entry) => entry.mark);
  }

  // Everything kept, as the text of a marks file (UTF-8 bytes) for the core to read.
  async asFile() {
    const [runs, marks] = await Promise.all([this.runs(), this.marks()]);
    // The file's version, as the desktop writes 批改记录.json: 2 once a run holds aimed sets.
    const aimed = runs.some((run) => run.pupils.some((pupil) => pupil.aim));
    const text = JSON.stringify({ format: 'tessorin-marks', version: aimed ? 2 : 1, runs, marks });
    return new TextEncoder().encode(text);
  }
}
