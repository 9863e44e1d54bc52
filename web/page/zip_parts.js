// The parts of a zip (a workbook), read through its central directory. Sizes are checked
// against the limits before anything is unpacked, and unpacking stops at them, so a crafted
// file costs no more than they allow.

const kMaxEntries = 10000;
const kEndRecord = 0x06054b50;
const kDirectoryEntry = 0x02014b50;
const kLocalHeader = 0x04034b50;

export class ZipError extends Error {
  constructor(tooLarge, message) {
    super(message);
    this.tooLarge = tooLarge;
  }
}

export class ZipParts {
  // `bytes`: the whole file; `maxUnpacked`: bytes that all parts read may unpack to together.
  constructor(bytes, maxUnpacked) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.left = maxUnpacked;
    this.entries = new Map();
    this.readDirectory();
  }

  has(name) { return this.entries.has(name); }

  readDirectory() {
    const end = this.findEnd();
    const count = this.view.getUint16(end + 10, true);
    let at = this.view.getUint32(end + 16, true);
    if (count > kMaxEntries) {
      throw new ZipError(true, 'too many parts');
    }
    const names = new TextDecoder('utf-8');
    for (let i = 0; i < count; ++i) {
      if (at + 46 > this.bytes.length || this.view.getUint32(at, true) !== kDirectoryEntry) {
        throw new ZipError(false, 'broken central directory');
      }
      const nameLength = this.view.getUint16(at + 28, true);
      const entry = {
        flags: this.view.getUint16(at + 8, true),
        method: this.view.getUint16(at + 10, true),
        packed: this.view.getUint32(at + 20, true),
        size: this.view.getUint32(at + 24, true),
        local: this.view.getUint32(at + 42, true),
      };
      const name = names.decode(this.bytes.subarray(at + 46, at + 46 + nameLength));
      this.entries.set(name, entry);
      at += 46 + nameLength + this.view.getUint16(at + 30, true) + this.view.getUint16(at + 32, true);
    }
  }

  findEnd() {
    if (this.bytes.length < 22) {
      throw new ZipError(false, 'too short for a zip');
    }
    const lowest = Math.max(0, this.bytes.length - 22 - 0xffff);
    for (let at = this.bytes.length - 22; at >= lowest; --at) {
      if (this.view.getUint32(at, true) === kEndRecord) {
        return at;
      }
    }
    throw new ZipError(false, 'no central directory');
  }

  // The part's bytes, unpacked.
  async read(name) {
    const entry = this.entries.get(name);
    if (entry.flags & 1) {
      throw new ZipError(false, 'encrypted part');
    }
    if (entry.size > this.left) {
      throw new ZipError(true, 'unpacks past the limit');
    }
    const at = entry.local;
    if (at + 30 > this.bytes.length || this.view.getUint32(at, true) !== kLocalHeader) {
      throw new ZipError(false, 'broken local header');
    }
    const start = at + 30 + this.view.getUint16(at + 26, true) + this.view.getUint16(at + 28, true);
    const packed = this.bytes.subarray(start, start + entry.packed);
    if (packed.length !== entry.packed) {
      throw new ZipError(false, 'part cut short');
    }
    if (entry.method === 0) {
      this.left -= packed.length;
      return packed;
    }
    if (entry.method !== 8) {
      throw new ZipError(false, 'unknown compression');
    }
    return this.inflate(packed);
  }

  // Unpacks a deflated part, stopping as soon as it passes what is left of the limit (the
  // directory's size is only the file's word for it).
  async inflate(packed) {
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
    const reader = stream.getReader();
    const chunks = [];
    let total = 0;
    try {
      for (;;) {
        const { done, value } = await reader.read();
        if (done) {
          break;
        }
        total += value.length;
        if (total > this.left) {
          throw new ZipError(true, 'unpacks past the limit');
        }
        chunks.push(value);
      }
    } catch (error) {
      reader.cancel().catch(() => {});
      throw error instanceof ZipError ? error : new ZipError(false, 'broken deflate data');
    }
    this.left -= total;
    const bytes = new Uint8Array(total);
    let offset = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, offset);
      offset += chunk.length;
    }
    return bytes;
  }
}
