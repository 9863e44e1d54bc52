// What the page keeps between visits, on this machine only: one record under one key of the
// browser's localStorage, as versioned JSON. A value that is not this version's record (corrupt,
// another program's, an older page's) reads as nothing; storage that is missing or throws
// (file:// in some browsers, private windows, a full quota) keeps nothing, and the page works as
// on a first visit.

const kKey = 'tessorin';
const kVersion = 1;

// The record's fields and their types; a field of another type is dropped on reading.
const kFields = {
  classText: 'string', pupils: 'string', listFile: 'string', parts: 'number',
  firstSheet: 'string', lastSheet: 'string', roomy: 'boolean', sameSet: 'boolean',
  seed: 'number', lastSet: 'number', date: 'string',
};

function localStorageOrNull() {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

// The stored record's fields of the right type, or {} when there is none of this version.
function parsed(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return {};
  }
  if (typeof value !== 'object' || value === null || value.version !== kVersion) {
    return {};
  }
  return Object.fromEntries(Object.entries(kFields)
    .filter(([field, type]) => typeof value[field] === type)
    .map(([field]) => [field, value[field]]));
}

export class Memory {
  constructor(storage = localStorageOrNull()) {
    this.storage = storage;
    this.record = {};
    try {
      const text = storage?.getItem(kKey);
      this.record = text ? parsed(text) : {};
    } catch {
      this.storage = null;
    }
    this.kept = { ...this.record };  // as the last visit left it
  }

  // Changes some fields of the record and stores it; a null field is dropped.
  keep(changes) {
    for (const [field, value] of Object.entries(changes)) {
      if (value === null) {
        delete this.record[field];
      } else {
        this.record[field] = value;
      }
    }
    try {
      this.storage?.setItem(kKey, JSON.stringify({ version: kVersion, ...this.record }));
    } catch {
      this.removeStored();  // better nothing than a record some changes behind
    }
  }

  forget() {
    this.record = {};
    this.removeStored();
  }

  removeStored() {
    try {
      this.storage?.removeItem(kKey);
    } catch {
      // nothing is kept either way
    }
  }
}
