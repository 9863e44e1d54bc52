// Puts sets on A4 as the desktop does: the core plans which line goes on which printed page,
// row and column, writes each page's running header and each worksheet page's header line with
// the whole class and name; this only sizes the type and places the lines, absolutely, in
// millimetres inside the 15 mm margins.
import { fontMetrics } from './font_metrics.js';

// The printed page, shared with the marking key's layout.
export const kAreaWidth = 180;   // mm: A4 less two margins of 15 mm
export const kAreaHeight = 267;
export const kHeaderScale = 0.75;  // the running header's size against the sheet lines'
export const kMinHeader = 3 * 25.4 / 72;  // 3 points, in mm
const kColumnGap = 1.1;  // a key column is this much wider than its widest line
export const kProbe = 100;  // px: the size the characters are measured at
const kLineBreak = /\r\n|[\r\n\u2028\u2029]/;

// A line without the spaces that fill its last cell: where its last character ends.
const withoutEndSpaces = (line) => line.replace(/ +$/, '');

export const sheetFontFamily =
  '"Tessorin Mono", "Noto Sans Mono CJK SC", "Noto Sans CJK SC", "Microsoft YaHei", "SimSun", monospace';

// With a fixed-pitch font and no kerning a line is as wide as its characters added up, so each
// character is measured once.
export class LineWidths {
  constructor(document) {
    this.context = document.createElement('canvas').getContext('2d');
    this.context.font = `${kProbe}px ${sheetFontFamily}`;
    // A class's sets are tens of thousands of characters each: a code unit's width is looked up
    // in an array (0: not measured yet), a surrogate pair's (beyond the BMP) in a map.
    this.units = new Float64Array(0x10000);
    this.pairs = new Map();
  }

  of(line) {
    let width = 0;
    for (let i = 0; i < line.length; ++i) {
      const unit = line.charCodeAt(i);
      const known = this.units[unit];
      if (known !== 0 && (unit & 0xfc00) !== 0xd800) {
        width += known;
      } else if ((unit & 0xfc00) === 0xd800 && (line.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
        width += this.pairWidth(line.slice(i, i + 2));
        ++i;
      } else {
        width += this.unitWidth(unit);
      }
    }
    return width;
  }

  // A code unit not measured yet, or a lone surrogate, measured alone.
  unitWidth(unit) {
    const width = this.context.measureText(String.fromCharCode(unit)).width;
    this.units[unit] = width;
    return width;
  }

  pairWidth(pair) {
    let width = this.pairs.get(pair);
    if (width === undefined) {
      width = this.context.measureText(pair).width;
      this.pairs.set(pair, width);
    }
    return width;
  }

  widest(text) {
    return text.split(kLineBreak).reduce((widest, line) => Math.max(widest, this.of(line)), 1);
  }

  // The widest line of a built text but each worksheet page's header (the first of a run of
  // non-empty lines), to its last character.
  widestBelowHeaders(text) {
    let widest = 0;
    let header = true;
    for (const line of text.split(kLineBreak)) {
      if (line === '') {
        header = true;
      } else if (header) {
        header = false;
      } else {
        widest = Math.max(widest, this.of(withoutEndSpaces(line)));
      }
    }
    return widest;
  }
}

// The type sizes and vertical places of one set, in mm: the sheet lines fill the width (the
// type is sized for all 40 worksheet pages, so a range prints as the whole set would); the
// header, measured at its longest, stays on one line. A worksheet page's header line that holds
// the whole class and name has the widest of the problems' other lines as its room.
function measure(core, set, built, layout, widths) {
  const keyColumns = core.keyColumns(layout.roomy);
  const keyWidest = widths.widest(built.answers);
  const widest = Math.max(widths.widest(built.problems),
                          keyColumns > 1 ? keyWidest * kColumnGap * keyColumns : keyWidest);
  const size = kProbe * kAreaWidth / widest * 0.999;  // rounding must not spill
  let headerSize = size * kHeaderScale;
  const headerWidth = widths.of(core.widestHeader(set)) * headerSize / kProbe;
  if (headerWidth > kAreaWidth) {
    headerSize = Math.max(kMinHeader, headerSize * kAreaWidth / headerWidth * 0.98);
  }
  const headerHeight = headerSize * fontMetrics.height;
  const line = size * fontMetrics.lineSpacing;
  return {
    size, headerSize, headerHeight, line,
    headerRoom: widths.widestBelowHeaders(built.problems) * size / kProbe,
    ruleY: headerHeight + 0.25 * line,
    sheetTop: headerHeight + 0.6 * line,
  };
}

// A line of the printed page at its place, in mm, and at its size and line height (0: the
// page's or the class's).
export function placed(document, className, top, left, size, lineHeight, text) {
  const element = document.createElement('div');
  element.className = className;
  // One declaration block set at once: a class lays out tens of thousands of lines.
  element.style.cssText = `top: ${top}mm; left: ${left}mm` +
    (size > 0 ? `; font-size: ${size}mm` : '') + (lineHeight > 0 ? `; line-height: ${lineHeight}mm` : '');
  element.textContent = text;
  return element;
}

// A worksheet page's header line, the class and the name each a run of its own that nothing
// around it reorders; set smaller about its middle, as the desktop does, when the whole class
// and name make it wider than its room.
function headerLine(document, top, left, m, text, header, widths) {
  const element = placed(document, 'line', top, left, 0, 0, '');
  const isolated = ([at, size]) => {
    const run = document.createElement('bdi');
    run.textContent = text.slice(at, at + size);
    return run;
  };
  const [classField, nameField] = header.fields;
  element.append(text.slice(0, classField[0]), isolated(classField),
                 text.slice(classField[0] + classField[1], nameField[0]), isolated(nameField),
                 text.slice(nameField[0] + nameField[1]));
  const width = widths.of(withoutEndSpaces(text)) * m.size / kProbe;
  if (header.rebuilt && width > m.headerRoom) {
    element.style.transformOrigin = 'left center';
    element.style.transform = `scale(${m.headerRoom / width * 0.999})`;  // rounding must not spill
  }
  return element;
}

export function blankPage(document) {
  const page = document.createElement('section');
  page.className = 'printed-page';
  return page;
}

// Line heights below the running header on each printed page of a set.
const roomOf = (m) => Math.max(kAreaHeight - m.sheetTop, m.line) / m.line;

// How many printed pages setPages would make of the last set the core built, without making
// them. Every set has the same lines, so the count depends only on the room and the layout:
// `known` keeps the counts planned already for a layout.
export function setPageCount(core, set, built, layout, widths, known = new Map()) {
  const roomLines = roomOf(measure(core, set, built, layout, widths));
  const key = `${layout.parts} ${roomLines}`;
  // An aimed set's lines depend on its groups: it is planned on its own.
  if (set.aimed) {
    return core.plan(set, layout, roomLines).length;
  }
  if (!known.has(key)) {
    known.set(key, core.plan(set, layout, roomLines).length);
  }
  return known.get(key);
}

// The planned lines in runs of the same column, each a row below the one before; a worksheet
// page's header line is a run of its own.
function lineRuns(lines) {
  const runs = [];
  for (const line of lines) {
    const run = runs.at(-1);
    const last = run?.at(-1);
    if (last && !last[3] && !line[3] && line[1] === last[1] && line[0] === last[0] + 1) {
      run.push(line);
    } else {
      runs.push([line]);
    }
  }
  return runs;
}

// The printed pages of the last set the core built, as elements, in order.
export function setPages(core, set, built, layout, widths) {
  const document = widths.context.canvas.ownerDocument;
  const m = measure(core, set, built, layout, widths);
  const roomLines = roomOf(m);
  return core.plan(set, layout, roomLines).map((planned) => {
    const page = blankPage(document);
    // The sheet lines take their size from the page: set once, not on each line.
    page.style.cssText = `font-size: ${m.size}mm; line-height: ${m.line}mm`;
    page.append(placed(document, 'header', 0, 0, m.headerSize, m.headerHeight, planned.header));
    page.append(placed(document, 'rule', m.ruleY, 0, 0, 0, ''));
    const pitch = planned.pitch * m.line;
    const columnWidth = kAreaWidth / planned.columns;
    for (const run of lineRuns(planned.lines)) {
      const [row, column, text, header] = run[0];
      const top = m.sheetTop + row * pitch;
      if (header) {
        page.append(headerLine(document, top, column * columnWidth, m, text, header, widths));
      } else if (run.length === 1) {
        page.append(placed(document, 'line', top, column * columnWidth, 0, 0, text));
      } else {
        // Lines a row apart as one element of that line height: the browser keeps a fraction of
        // the elements when it prints a class. The extra leading is split above and below each
        // line, so the run starts that much higher to put every line where it would stand alone.
        page.append(placed(document, 'line', top - (pitch - m.line) / 2, column * columnWidth,
                           0, pitch, run.map(([, , line]) => line).join('\n')));
      }
    }
    return page;
  });
}
