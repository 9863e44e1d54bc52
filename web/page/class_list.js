// A class list as a teacher has it: pasted names, or a file from a spreadsheet (text, CSV, TSV
// in UTF-8, UTF-16 or GB18030, or an .xlsx, .ods or .xls workbook). The core reads it, as the
// desktop does; the page only inflates the zip parts the core asks for, since the browser's
// inflating is asynchronous.

const kMaxFileBytes = 10 * 1024 * 1024;  // the core refuses larger; one byte more tells it so

// Inflates `deflated` straight into the core's room for the part, at most `limit` + 1 bytes
// (the core checks its size and checksum), so a large part is never held twice; hands the
// part in, or says it would not inflate.
async function inflateInto(core, entry, deflated, limit) {
  const room = core.partRoom(limit + 1);
  const stream = new Blob([deflated]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  const reader = stream.getReader();
  let written = 0;
  try {
    while (written <= limit) {
      const { done, value } = await reader.read();
      if (done) {
        break;
      }
      const taken = value.subarray(0, limit + 1 - written);
      room().set(taken, written);
      written += taken.length;
    }
  } catch {
    core.givePart(entry, -1);
    return;
  } finally {
    reader.cancel().catch(() => {});
  }
  core.givePart(entry, written);
}

// Reads a class list file through the core: { pupils: [[class, name, line]], note } or
// { error } with one Chinese line.
export async function readClassFile(core, bytes, fileName, defaultClass) {
  core.rosterFile(bytes.subarray(0, kMaxFileBytes + 1));
  try {
    while (true) {
      const result = core.readRoster(defaultClass, fileName);
      if (!result.pending) {
        return result;
      }
      if (result.pending.length === 0) {
        throw new Error('the core asked for no part it lacks');
      }
      // Each round inflates parts the core has not had, so the rounds are few and end.
      for (const [entry, offset, length, size] of result.pending) {
        await inflateInto(core, entry, bytes.subarray(offset, offset + length), size);
      }
    }
  } finally {
    core.rosterDone();
  }
}

// Names typed or pasted into the page: a name a line, or class TAB name.
export function readTypedList(core, text, defaultClass) {
  return core.typedRoster(text, defaultClass, '学生名单');
}
