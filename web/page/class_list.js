// A class list as a teacher has it: pasted names, or a file from a spreadsheet (text, CSV, TSV
// in UTF-8, UTF-16 or GB18030, or an .xlsx workbook). This decodes and unpacks; the core's
// rules, the desktop's own, decide which column holds what and say what is wrong.
import { Problem } from './core.js';
import { ZipError, ZipParts } from './zip_parts.js';

const kMaxFileBytes = 10 * 1024 * 1024;
const kMaxUnpackedBytes = 50 * 1024 * 1024;  // a workbook's parts, unpacked
const kMaxSheets = 16;  // sheets looked at for the list
const kMaxCellUnits = 4096;  // of a cell's text passed on; the rules keep far less
const kMaxSheetRows = 1048576;
const kMaxSheetColumns = 16384;

// What a strict UTF-8 reading finds: characters of three or four bytes (CJK, for one), and
// ill-formed sequences with the line of the first.
function scanUtf8(bytes) {
  let wide = 0;
  let broken = 0;
  let firstBrokenLine = 0;
  let line = 1;
  for (let i = 0; i < bytes.length;) {
    const lead = bytes[i];
    if (lead < 0x80) {
      line += lead === 0x0a ? 1 : 0;
      ++i;
      continue;
    }
    let more = 0;
    let low = 0x80;
    let high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      more = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      more = 2;
      low = lead === 0xe0 ? 0xa0 : 0x80;
      high = lead === 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      more = 3;
      low = lead === 0xf0 ? 0x90 : 0x80;
      high = lead === 0xf4 ? 0x8f : 0xbf;
    }
    let good = more > 0;
    let taken = 1;
    for (let k = 1; good && k <= more; ++k) {
      const next = i + k < bytes.length ? bytes[i + k] : 0;
      good = k === 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xbf;
      taken += good ? 1 : 0;
    }
    if (good) {
      wide += more >= 2 ? 1 : 0;
    } else {
      ++broken;
      firstBrokenLine = firstBrokenLine || line;
    }
    i += taken;
  }
  return { wide, broken, firstBrokenLine };
}

function lineAt(text, at) {
  let line = 1;
  for (let i = 0; i < at; ++i) {
    line += text.charCodeAt(i) === 0x0a ? 1 : 0;
  }
  return line;
}

function decodeUtf16(bytes, encoding) {
  const even = bytes.subarray(0, bytes.length & ~1);
  try {
    const text = new TextDecoder(encoding, { fatal: true, ignoreBOM: true }).decode(even);
    return bytes.length % 2 ? { problem: [Problem.BrokenUtf16, lineAt(text, text.length)] } : { text };
  } catch {
    const text = new TextDecoder(encoding, { ignoreBOM: true }).decode(even);
    return { problem: [Problem.BrokenUtf16, lineAt(text, text.indexOf('\ufffd'))] };
  }
}

// Text as spreadsheets and editors save it: a byte-order mark decides UTF-16; otherwise
// UTF-8, unless the bytes read as GB18030 and break as UTF-8 more often than they hold CJK.
export function decodeText(bytes) {
  if ((bytes[0] === 0xff && bytes[1] === 0xfe) || (bytes[0] === 0xfe && bytes[1] === 0xff)) {
    return decodeUtf16(bytes.subarray(2), bytes[0] === 0xff ? 'utf-16le' : 'utf-16be');
  }
  const marked = bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf;
  const body = marked ? bytes.subarray(3) : bytes;
  const scan = scanUtf8(body);
  if (scan.broken === 0) {
    return { text: new TextDecoder('utf-8', { ignoreBOM: true }).decode(body) };
  }
  if (!marked && scan.wide < scan.broken) {
    try {
      return { text: new TextDecoder('gb18030', { fatal: true }).decode(body) };
    } catch {
      // neither: said below
    }
  }
  return { problem: [Problem.NotText, scan.firstBrokenLine] };
}

// A list refused for a reason found while decoding or unpacking: a RosterProblem's fields.
class Refused extends Error {
  constructor(kind, line = 0, part = '', detail = '') {
    super('refused');
    this.problem = [kind, line, part, detail];
  }
}

function suffixOf(name) {
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
}

function startsWith(bytes, ...prefix) {
  return prefix.every((byte, i) => bytes[i] === byte);
}

// Elements of `root` by local name, whatever their namespace prefix.
function elements(root, name) {
  return root.getElementsByTagNameNS('*', name);
}

function parseXml(bytes, part) {
  const text = new TextDecoder('utf-8').decode(bytes);
  const xml = new DOMParser().parseFromString(text, 'application/xml');
  const error = elements(xml, 'parsererror')[0];
  if (error) {
    throw new Refused(Problem.BrokenXml, 0, part, (error.textContent || '').split('\n')[0].slice(0, 200));
  }
  return xml;
}

// A rich text's characters, phonetic guides (<rPh>) left out.
function richText(element) {
  let text = '';
  for (const t of elements(element, 't')) {
    let inside = t.parentElement;
    while (inside && inside !== element && inside.localName !== 'rPh') {
      inside = inside.parentElement;
    }
    if (!inside || inside === element) {
      text += t.textContent;
    }
  }
  return text;
}

function cellOf(column, text) {
  const dropped = text.length > kMaxCellUnits && /[^ \t\u3000]/.test(text.slice(kMaxCellUnits));
  return { column, text: text.slice(0, kMaxCellUnits), dropped };
}

// "C7" -> 2: the column letters of a cell reference, from 0; null past XFD.
function columnOf(reference) {
  const letters = /^[A-Z]{1,3}/.exec(reference);
  if (!letters) {
    return null;
  }
  let column = 0;
  for (const c of letters[0]) {
    column = column * 26 + (c.charCodeAt(0) - 64);
  }
  return column > kMaxSheetColumns ? null : column - 1;
}

function sheetRows(xml, shared, part) {
  const rows = [];
  let line = 0;
  for (const rowElement of elements(xml, 'row')) {
    const number = Number.parseInt(rowElement.getAttribute('r') || '', 10);
    line = number > line && number <= kMaxSheetRows ? number : line + 1;
    const row = { line, width: 0, cells: [] };
    let nextColumn = 0;
    for (const cell of rowElement.children) {
      if (cell.localName !== 'c') {
        continue;
      }
      let column = nextColumn;
      const reference = cell.getAttribute('r');
      if (reference !== null) {
        column = columnOf(reference);
        if (column === null) {
          throw new Refused(Problem.BadCellReference, line, '', reference.slice(0, 20));
        }
      }
      nextColumn = column + 1;
      const type = cell.getAttribute('t');
      const value = (elements(cell, 'v')[0]?.textContent ?? '').slice(0, 64);
      let text = value;
      if (type === 'inlineStr') {
        const inline = elements(cell, 'is')[0];
        text = inline ? richText(inline) : '';
      } else if (type === 's') {
        const index = /^\s*\d+\s*$/.test(value) ? Number(value) : -1;
        text = index >= 0 && index < shared.length ? shared[index] : '';
      }
      row.cells.push(cellOf(column, text));
    }
    rows.push(row);
  }
  return rows;
}

// The worksheets in the workbook's order: [{ name, part }].
async function listSheets(zip) {
  const workbook = parseXml(await zip.read('xl/workbook.xml'), 'xl/workbook.xml');
  const listed = [...elements(workbook, 'sheet')].slice(0, kMaxSheets).map((sheet) => ({
    name: sheet.getAttribute('name') || '',
    id: [...sheet.attributes].find((a) => a.localName === 'id')?.value,
  }));
  const targets = new Map();
  const links = 'xl/_rels/workbook.xml.rels';
  if (zip.has(links)) {
    for (const link of elements(parseXml(await zip.read(links), links), 'Relationship')) {
      const target = link.getAttribute('Target') || '';
      targets.set(link.getAttribute('Id'), target.startsWith('/') ? target.slice(1) : `xl/${target}`);
    }
  }
  const sheets = listed.filter((s) => targets.has(s.id)).map((s) => ({ name: s.name, part: targets.get(s.id) }));
  return sheets.length > 0 ? sheets : [{ name: '', part: 'xl/worksheets/sheet1.xml' }];
}

async function readWorkbook(core, bytes) {
  const zip = new ZipParts(bytes, kMaxUnpackedBytes);
  if (!zip.has('xl/workbook.xml')) {
    if (zip.has('content.xml')) {
      throw new Refused(Problem.UnsupportedFormat, 0, '', '.ods');
    }
    throw new Refused(Problem.MissingPart, 0, 'xl/workbook.xml');
  }
  const sharedPart = 'xl/sharedStrings.xml';
  const shared = zip.has(sharedPart)
    ? [...elements(parseXml(await zip.read(sharedPart), sharedPart), 'si')].map(richText)
    : [];
  const sheets = await listSheets(zip);
  for (const sheet of sheets) {
    if (!zip.has(sheet.part)) {
      throw new Refused(Problem.MissingPart, 0, sheet.part);
    }
    core.rosterSheet(sheetRows(parseXml(await zip.read(sheet.part), sheet.part), shared, sheet.part));
  }
  core.rosterWorkbook();
}

// Reads a class list file through the core: { pupils: [[class, name, line]], note } or
// { error } with one Chinese line.
export async function readClassFile(core, bytes, fileName, defaultClass) {
  const zipped = startsWith(bytes, 0x50, 0x4b, 0x03, 0x04);
  const compound = startsWith(bytes, 0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1);
  const suffix = suffixOf(fileName);
  core.startRoster(defaultClass, !zipped && !compound);
  try {
    if (bytes.length > kMaxFileBytes) {
      throw new Refused(Problem.TooLarge);
    } else if (zipped) {
      await readWorkbook(core, bytes);
    } else if (compound) {
      throw new Refused(Problem.UnsupportedFormat, 0, '', `.${suffix || 'xls'}`);
    } else if (['numbers', 'pages', 'key', 'fods', 'xml', 'html', 'htm'].includes(suffix)) {
      throw new Refused(Problem.UnsupportedFormat, 0, '', `.${suffix}`);
    } else if (startsWith(bytes, 0x3c, 0x3f, 0x78, 0x6d, 0x6c)) {
      throw new Refused(Problem.UnsupportedFormat, 0, '', 'XML');
    } else if (['xlsx', 'xls', 'ods', 'et'].includes(suffix)) {
      throw new Refused(Problem.NotAWorkbook);
    } else {
      const decoded = decodeText(bytes);
      if (decoded.problem) {
        throw new Refused(...decoded.problem);
      }
      // Only a .csv splits at commas: in any other list a comma is part of a name.
      core.rosterText(decoded.text, suffix === 'csv');
    }
  } catch (thrown) {
    if (thrown instanceof ZipError) {
      core.refuseRoster(thrown.tooLarge ? Problem.TooLarge : Problem.NotAWorkbook);
    } else if (thrown instanceof Refused) {
      core.refuseRoster(...thrown.problem);
    } else {
      core.refuseRoster(Problem.CannotRead, 0, '', String(thrown && thrown.message || thrown));
    }
  }
  return core.finishRoster(fileName);
}

// Names typed or pasted into the page: a name a line, or class TAB name.
export function readTypedList(core, text, defaultClass) {
  core.startRoster(defaultClass, true);
  core.rosterText(text, false);
  return core.finishRoster('学生名单');
}
