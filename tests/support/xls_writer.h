#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tessorin::testing {

/// How a cell of a legacy .xls worksheet is written. Usual is as Excel writes most cells: text
/// in the shared string table (a LABELSST record), a number in a NUMBER record. The others are
/// the shapes a workbook may hold too.
enum class XlsAs {
  Usual,
  RichText,      // text shared, with two formatting runs after its characters
  Phonetic,      // text shared, with phonetic data after its characters
  RichPhonetic,  // both
  Label,         // text in a LABEL record of its own
  Formula,       // text or a number as a formula's result: a text in the STRING record after it
  RkInteger,     // a number in an RK record: a whole number,
  RkInteger100,  // a whole number of hundredths,
  RkFloat,       // a double's top 30 bits,
  RkFloat100,    // a double's top 30 bits, of hundredths
};

/// One cell of a legacy .xls worksheet; row and column count from 0. A number that its RK
/// kind cannot hold exactly throws std::invalid_argument.
struct XlsCell {
  int row;
  int column;
  std::variant<std::u16string, double> value;
  XlsAs as = XlsAs::Usual;
  bool joined = false;  // an RK number in one MULRK record with the RK cell left of it
};

/// The extent a worksheet claims to use, ends exclusive, as a file may declare it.
struct XlsDimensions {
  std::uint32_t firstRow;
  std::uint32_t rowsEnd;
  std::uint16_t firstColumn;
  std::uint16_t columnsEnd;
};

/// One worksheet; without `declaredDimensions` the sheet declares the extent of its cells.
struct XlsSheet {
  std::u16string name = u"Sheet1";
  std::vector<XlsCell> cells;
  std::optional<XlsDimensions> declaredDimensions;
};

namespace xls_detail {

// Longest record body a reader must accept; longer bodies would need CONTINUE records.
inline constexpr std::size_t kMaxRecordBody = 8224;
inline constexpr std::size_t kSectorBytes = 512;
inline constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

inline void PutLittleEndian(std::string& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

inline void PatchLittleEndian(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

inline void PutUtf16(std::string& bytes, std::u16string_view text) {
  for (const char16_t unit : text) PutLittleEndian(bytes, unit, 2);
}

inline void PutRecord(std::string& stream, std::uint16_t type, const std::string& body) {
  if (body.size() > kMaxRecordBody) {
    throw std::length_error("xls record too long for a single record; keep test lists small");
  }
  PutLittleEndian(stream, type, 2);
  PutLittleEndian(stream, body.size(), 2);
  stream += body;
}

// BIFF8 BOF; `kind` 0x0005 opens the workbook globals, 0x0010 a worksheet.
inline void PutBof(std::string& stream, std::uint16_t kind) {
  std::string body;
  PutLittleEndian(body, 0x0600, 2);
  PutLittleEndian(body, kind, 2);
  PutLittleEndian(body, 0x0DBB, 2);  // build and year of the writing application
  PutLittleEndian(body, 0x07CC, 2);
  PutLittleEndian(body, 0, 4);
  PutLittleEndian(body, 0x06, 4);  // lowest BIFF version able to read the file
  PutRecord(stream, 0x0809, body);
}

inline XlsDimensions ExtentOf(const std::vector<XlsCell>& cells) {
  if (cells.empty()) return {0, 0, 0, 0};
  XlsDimensions extent{0xFFFFFFFF, 0, 0xFFFF, 0};
  for (const XlsCell& cell : cells) {
    const auto row = static_cast<std::uint32_t>(cell.row);
    const auto column = static_cast<std::uint16_t>(cell.column);
    extent.firstRow = std::min(extent.firstRow, row);
    extent.rowsEnd = std::max(extent.rowsEnd, row + 1);
    extent.firstColumn = std::min(extent.firstColumn, column);
    extent.columnsEnd = std::max(extent.columnsEnd, static_cast<std::uint16_t>(column + 1));
  }
  return extent;
}

inline bool IsRk(XlsAs as) {
  return as == XlsAs::RkInteger || as == XlsAs::RkInteger100 || as == XlsAs::RkFloat ||
         as == XlsAs::RkFloat100;
}

inline bool IsSharedText(XlsAs as) {
  return as == XlsAs::Usual || as == XlsAs::RichText || as == XlsAs::Phonetic ||
         as == XlsAs::RichPhonetic;
}

// The RK value of `kind` holding `value` exactly: bit 0 says hundredths, bit 1 a whole number
// in the top 30 bits, else the top 30 bits of a double.
inline std::uint32_t RkOf(double value, XlsAs kind) {
  const bool hundredths = kind == XlsAs::RkInteger100 || kind == XlsAs::RkFloat100;
  double stored = value;
  if (hundredths) {
    stored = std::round(value * 100) / 100 == value ? std::round(value * 100) : value * 100;
    if (stored / 100 != value) throw std::invalid_argument("no RK of hundredths holds it");
  }
  std::uint32_t rk = 0;
  if (kind == XlsAs::RkInteger || kind == XlsAs::RkInteger100) {
    if (stored != std::trunc(stored) || stored < -536870912.0 || stored > 536870911.0) {
      throw std::invalid_argument("no RK integer holds it");
    }
    rk = static_cast<std::uint32_t>(static_cast<std::int32_t>(stored)) << 2 | 0x02;
  } else {
    const auto bits = std::bit_cast<std::uint64_t>(stored);
    if ((bits & 0x3FFFFFFFFULL) != 0) throw std::invalid_argument("no RK double holds it");
    rk = static_cast<std::uint32_t>(bits >> 32);
  }
  return rk | (hundredths ? 0x01U : 0x00U);
}

// A cell's row, column and format (the first XF), as every cell record starts.
inline std::string CellStart(const XlsCell& cell) {
  if (cell.row < 0 || cell.row > 0xFFFF || cell.column < 0 || cell.column > 0xFF) {
    throw std::out_of_range("xls cell outside 65536 rows x 256 columns");
  }
  std::string body;
  PutLittleEndian(body, static_cast<std::uint64_t>(cell.row), 2);
  PutLittleEndian(body, static_cast<std::uint64_t>(cell.column), 2);
  PutLittleEndian(body, 0, 2);
  return body;
}

// A text as a record holds it whole: its length (two bytes), flags, UTF-16 characters.
inline std::string UnicodeString(std::u16string_view text) {
  std::string bytes;
  PutLittleEndian(bytes, text.size(), 2);
  PutLittleEndian(bytes, 0x01, 1);
  PutUtf16(bytes, text);
  return bytes;
}

// The records of one cell written other than as Usual; MULRK records are made by the caller.
inline void PutOtherCell(std::string& stream, const XlsCell& cell) {
  std::string body = CellStart(cell);
  const auto* text = std::get_if<std::u16string>(&cell.value);
  if (cell.as == XlsAs::Label && text != nullptr) {
    PutRecord(stream, 0x0204, body + UnicodeString(*text));
  } else if (cell.as == XlsAs::Formula) {
    // The result, then flags, a cache id and the formula's tokens: the text or the number as a
    // constant (ptgStr, ptgNum).
    std::string tokens;
    if (text != nullptr) {
      if (text->size() > 0xFF) throw std::length_error("a formula's text of over 255 characters");
      body += std::string("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8);  // a text, in a STRING record
      PutLittleEndian(tokens, 0x17, 1);
      PutLittleEndian(tokens, text->size(), 1);
      PutLittleEndian(tokens, 0x01, 1);
      PutUtf16(tokens, *text);
    } else {
      const double number = std::get<double>(cell.value);
      PutLittleEndian(body, std::bit_cast<std::uint64_t>(number), 8);
      PutLittleEndian(tokens, 0x1F, 1);
      PutLittleEndian(tokens, std::bit_cast<std::uint64_t>(number), 8);
    }
    PutLittleEndian(body, 0, 2);
    PutLittleEndian(body, 0, 4);
    PutLittleEndian(body, tokens.size(), 2);
    PutRecord(stream, 0x0006, body + tokens);
    if (text != nullptr) PutRecord(stream, 0x0207, UnicodeString(*text));
  } else if (IsRk(cell.as) && text == nullptr) {
    PutLittleEndian(body, RkOf(std::get<double>(cell.value), cell.as), 4);
    PutRecord(stream, 0x027E, body);
  } else {
    throw std::invalid_argument("an xls cell written in a way its value cannot take");
  }
}

// Wraps the stream as "Workbook" in a version 3 compound file laid out as: FAT sectors, the
// stream's sectors, one directory sector. The stream is at least 4096 bytes long, so it lives in
// ordinary sectors and the file needs no mini stream.
inline std::string CompoundFile(std::string stream) {
  stream.resize(std::max<std::size_t>(stream.size(), 4096), '\0');
  const std::size_t streamSectors = (stream.size() + kSectorBytes - 1) / kSectorBytes;
  stream.resize(streamSectors * kSectorBytes, '\0');
  constexpr std::size_t kEntriesPerFatSector = kSectorBytes / 4;
  std::size_t fatSectors = 1;
  while (fatSectors * kEntriesPerFatSector < fatSectors + streamSectors + 1) ++fatSectors;
  if (fatSectors > 109) throw std::length_error("xls stream too long for a header-only FAT list");
  const std::size_t directorySector = fatSectors + streamSectors;

  std::string file;
  file += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  file.append(16, '\0');             // class id
  PutLittleEndian(file, 0x003E, 2);  // minor version
  PutLittleEndian(file, 0x0003, 2);  // major version: 512-byte sectors
  PutLittleEndian(file, 0xFFFE, 2);  // little-endian byte order mark
  PutLittleEndian(file, 9, 2);       // sector size 2^9
  PutLittleEndian(file, 6, 2);       // mini sector size 2^6
  file.append(6, '\0');              // reserved
  PutLittleEndian(file, 0, 4);       // directory sector count, always 0 in version 3
  PutLittleEndian(file, fatSectors, 4);
  PutLittleEndian(file, directorySector, 4);
  PutLittleEndian(file, 0, 4);            // transaction signature
  PutLittleEndian(file, 4096, 4);         // streams shorter than this would go to the mini stream
  PutLittleEndian(file, kEndOfChain, 4);  // no mini FAT
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, kEndOfChain, 4);  // no DIFAT sectors: the header lists every FAT sector
  PutLittleEndian(file, 0, 4);
  for (std::size_t i = 0; i < 109; ++i) PutLittleEndian(file, i < fatSectors ? i : kFreeSector, 4);

  std::vector<std::uint32_t> fat(fatSectors * kEntriesPerFatSector, kFreeSector);
  std::fill_n(fat.begin(), fatSectors, kFatSector);
  for (std::size_t i = 0; i < streamSectors; ++i) {
    fat[fatSectors + i] =
        i + 1 < streamSectors ? static_cast<std::uint32_t>(fatSectors + i + 1) : kEndOfChain;
  }
  fat[directorySector] = kEndOfChain;
  for (const std::uint32_t next : fat) PutLittleEndian(file, next, 4);
  file += stream;

  const auto putEntry = [&file](std::u16string_view name, std::uint8_t type, std::uint32_t child,
                                std::size_t start, std::size_t size) {
    const std::size_t entryStart = file.size();
    PutUtf16(file, name);
    file.resize(entryStart + 64, '\0');
    PutLittleEndian(file, name.empty() ? 0 : 2 * (name.size() + 1), 2);  // bytes, with the NUL
    file.push_back(static_cast<char>(type));
    file.push_back(name.empty() ? 0 : 1);  // colour black: a one-node tree is trivially valid
    PutLittleEndian(file, kNoEntry, 4);    // left sibling
    PutLittleEndian(file, kNoEntry, 4);    // right sibling
    PutLittleEndian(file, child, 4);
    file.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, creation and change times
    PutLittleEndian(file, start, 4);
    PutLittleEndian(file, size, 8);
  };
  putEntry(u"Root Entry", 5, 1, kEndOfChain, 0);
  putEntry(u"Workbook", 2, kNoEntry, fatSectors, stream.size());
  putEntry(u"", 0, kNoEntry, 0, 0);
  putEntry(u"", 0, kNoEntry, 0, 0);
  return file;
}

}  // namespace xls_detail

/// One stream of a compound file, for crafted containers. Streams shorter than 4096 bytes are
/// padded with NULs to that size (so no mini stream is needed); the entry declares that size.
/// A `mini` stream is kept as it is, under 4096 bytes, in the mini stream.
struct CompoundStream {
  std::u16string name = u"Workbook";
  std::string bytes;
  bool linked = true;  // false: an entry in the directory that no tree reaches
  bool mini = false;
};

/// How a crafted compound file is laid out.
struct CompoundLayout {
  int sectorShift = 9;          // 9: 512-byte sectors (version 3); 12: 4096-byte (version 4)
  bool directoryFirst = false;  // the directory before the streams, not after them
};

/// A compound file of `streams`: FAT sectors, then the streams and the directory (one sector).
/// The root's tree links the linked streams through their right siblings, in order; unlinked
/// entries come first in the directory, so a reader that scans entries meets them first. Mini
/// streams go in 64-byte mini sectors, each stream's last first, so that only a reader that
/// follows the mini FAT reads them in order; the mini stream and the mini FAT follow the
/// streams.
inline std::string CompoundFileOf(std::vector<CompoundStream> streams, CompoundLayout layout = {}) {
  using xls_detail::kEndOfChain;
  using xls_detail::kFatSector;
  using xls_detail::kFreeSector;
  using xls_detail::kNoEntry;
  using xls_detail::PutLittleEndian;
  constexpr std::size_t kMiniSector = 64;
  const std::size_t sectorBytes = std::size_t{1} << layout.sectorShift;
  std::stable_partition(streams.begin(), streams.end(),
                        [](const CompoundStream& s) { return !s.linked; });
  if ((streams.size() + 1) * 128 > sectorBytes) throw std::length_error("one directory sector");
  std::vector<std::size_t> declared;
  std::vector<std::size_t> starts(streams.size(), kEndOfChain);
  std::size_t streamSectors = 0;
  std::string miniStream;
  std::vector<std::uint32_t> miniFat;
  for (std::size_t k = 0; k < streams.size(); ++k) {
    CompoundStream& stream = streams[k];
    if (stream.mini) {
      if (stream.bytes.size() >= 4096) throw std::length_error("a mini stream of 4096 bytes");
      declared.push_back(stream.bytes.size());
      const std::size_t count = (stream.bytes.size() + kMiniSector - 1) / kMiniSector;
      const std::size_t base = miniFat.size();
      miniFat.resize(base + count);
      miniStream.resize((base + count) * kMiniSector, '\0');
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = base + count - 1 - i;  // the stream's i-th mini sector
        miniFat[at] = i + 1 < count ? static_cast<std::uint32_t>(at - 1) : kEndOfChain;
        const std::string piece = stream.bytes.substr(i * kMiniSector, kMiniSector);
        miniStream.replace(at * kMiniSector, piece.size(), piece);
      }
      if (count > 0) starts[k] = base + count - 1;
      stream.bytes.clear();
      continue;
    }
    stream.bytes.resize(std::max<std::size_t>(stream.bytes.size(), 4096), '\0');
    declared.push_back(stream.bytes.size());
    stream.bytes.resize((stream.bytes.size() + sectorBytes - 1) / sectorBytes * sectorBytes, '\0');
    streamSectors += stream.bytes.size() / sectorBytes;
  }
  const std::size_t miniSize = miniStream.size();
  miniStream.resize((miniSize + sectorBytes - 1) / sectorBytes * sectorBytes, '\0');
  const std::size_t miniStreamSectors = miniStream.size() / sectorBytes;
  std::string miniFatBytes;
  for (const std::uint32_t link : miniFat) PutLittleEndian(miniFatBytes, link, 4);
  miniFatBytes.resize((miniFatBytes.size() + sectorBytes - 1) / sectorBytes * sectorBytes, '\xFF');
  const std::size_t miniFatSectors = miniFatBytes.size() / sectorBytes;
  const std::size_t perFatSector = sectorBytes / 4;
  const std::size_t dataSectors = streamSectors + miniStreamSectors + miniFatSectors;
  std::size_t fatSectors = 1;
  while (fatSectors * perFatSector < fatSectors + dataSectors + 1) ++fatSectors;
  if (fatSectors > 109) throw std::length_error("compound file too long for a header-only FAT");
  const std::size_t directorySector = layout.directoryFirst ? fatSectors : fatSectors + dataSectors;
  std::size_t next = layout.directoryFirst ? fatSectors + 1 : fatSectors;
  std::vector<std::uint32_t> fat(fatSectors * perFatSector, kFreeSector);
  std::fill_n(fat.begin(), fatSectors, kFatSector);
  fat[directorySector] = kEndOfChain;
  const auto chain = [&](std::size_t count) {  // the next `count` sectors, linked in order
    const std::size_t first = count > 0 ? next : kEndOfChain;
    for (std::size_t i = 0; i < count; ++i, ++next) {
      fat[next] = i + 1 < count ? static_cast<std::uint32_t>(next + 1) : kEndOfChain;
    }
    return first;
  };
  for (std::size_t k = 0; k < streams.size(); ++k) {
    if (!streams[k].mini) starts[k] = chain(streams[k].bytes.size() / sectorBytes);
  }
  const std::size_t miniStreamStart = chain(miniStreamSectors);
  const std::size_t miniFatStart = chain(miniFatSectors);

  std::string file;
  file += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  file.append(16, '\0');
  PutLittleEndian(file, 0x003E, 2);
  PutLittleEndian(file, layout.sectorShift == 12 ? 4 : 3, 2);
  PutLittleEndian(file, 0xFFFE, 2);
  PutLittleEndian(file, static_cast<std::uint64_t>(layout.sectorShift), 2);
  PutLittleEndian(file, 6, 2);
  file.append(6, '\0');
  PutLittleEndian(file, layout.sectorShift == 12 ? 1 : 0, 4);  // directory sectors (version 4)
  PutLittleEndian(file, fatSectors, 4);
  PutLittleEndian(file, directorySector, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 4096, 4);
  PutLittleEndian(file, miniFatStart, 4);
  PutLittleEndian(file, miniFatSectors, 4);
  PutLittleEndian(file, kEndOfChain, 4);
  PutLittleEndian(file, 0, 4);
  for (std::size_t i = 0; i < 109; ++i) PutLittleEndian(file, i < fatSectors ? i : kFreeSector, 4);
  file.resize(sectorBytes, '\0');  // a version 4 header fills its whole sector
  for (const std::uint32_t link : fat) PutLittleEndian(file, link, 4);

  std::string directory;
  const auto putEntry = [&directory](std::u16string_view name, std::uint8_t type,
                                     std::uint32_t right, std::uint32_t child, std::size_t start,
                                     std::size_t size) {
    const std::size_t entryStart = directory.size();
    xls_detail::PutUtf16(directory, name);
    directory.resize(entryStart + 64, '\0');
    PutLittleEndian(directory, name.empty() ? 0 : 2 * (name.size() + 1), 2);
    directory.push_back(static_cast<char>(type));
    directory.push_back(1);  // black
    PutLittleEndian(directory, kNoEntry, 4);
    PutLittleEndian(directory, right, 4);
    PutLittleEndian(directory, child, 4);
    directory.append(16 + 4 + 8 + 8, '\0');
    PutLittleEndian(directory, start, 4);
    PutLittleEndian(directory, size, 8);
  };
  std::uint32_t firstLinked = kNoEntry;
  for (std::size_t k = 0; k < streams.size(); ++k) {
    if (streams[k].linked && firstLinked == kNoEntry) firstLinked = static_cast<std::uint32_t>(k + 1);
  }
  putEntry(u"Root Entry", 5, kNoEntry, firstLinked, miniStreamStart, miniSize);
  for (std::size_t k = 0; k < streams.size(); ++k) {
    const bool lastLinked = k + 1 == streams.size();
    const std::uint32_t right =
        streams[k].linked && !lastLinked ? static_cast<std::uint32_t>(k + 2) : kNoEntry;
    putEntry(streams[k].name, 2, right, kNoEntry, starts[k], declared[k]);
  }
  directory.resize(sectorBytes, '\0');  // empty entries fill the sector

  if (layout.directoryFirst) file += directory;
  for (const CompoundStream& stream : streams) file += stream.bytes;
  file += miniStream + miniFatBytes;
  if (!layout.directoryFirst) file += directory;
  return file;
}

/// The workbook stream of an .xls (Excel 97-2003) holding `sheets` in order, its shared text in
/// one string table; each cell written as its XlsAs says. A cell outside 65536 x 256 throws
/// std::out_of_range.
inline std::string XlsWorkbookStream(const std::vector<XlsSheet>& sheets) {
  using xls_detail::PutLittleEndian;
  using xls_detail::PutRecord;
  std::string stream;
  xls_detail::PutBof(stream, 0x0005);
  PutRecord(stream, 0x0042, std::string("\xB0\x04", 2));  // code page 1200: UTF-16
  std::vector<std::size_t> sheetOffsetFields;
  for (const XlsSheet& sheet : sheets) {
    if (sheet.name.empty() || sheet.name.size() > 31) throw std::out_of_range("xls sheet name");
    std::string body;
    sheetOffsetFields.push_back(stream.size() + 4);
    PutLittleEndian(body, 0, 4);  // stream offset of the sheet's BOF, patched below
    PutLittleEndian(body, 0, 2);  // visible worksheet
    PutLittleEndian(body, sheet.name.size(), 1);
    PutLittleEndian(body, 0x01, 1);  // characters stored as UTF-16
    xls_detail::PutUtf16(body, sheet.name);
    PutRecord(stream, 0x0085, body);
  }
  const auto shared = [](const XlsCell& cell) {
    return std::holds_alternative<std::u16string>(cell.value) && xls_detail::IsSharedText(cell.as);
  };
  // The string table runs on in CONTINUE records. A string whose characters cross into one
  // restates their width there: one byte each when the rest fits Latin-1, as Excel writes it.
  // Formatting runs and phonetic data after the characters simply go on.
  std::vector<std::string> table(1);
  std::uint32_t stringCount = 0;
  for (const XlsSheet& sheet : sheets) {
    for (const XlsCell& cell : sheet.cells) stringCount += shared(cell) ? 1 : 0;
  }
  PutLittleEndian(table.back(), stringCount, 4);  // uses of strings in the workbook
  PutLittleEndian(table.back(), stringCount, 4);  // distinct strings; each use gets its own entry
  const auto room = [&] { return xls_detail::kMaxRecordBody - table.back().size(); };
  const auto putRaw = [&](const std::string& bytes) {
    for (const char byte : bytes) {
      if (room() == 0) table.emplace_back();
      table.back().push_back(byte);
    }
  };
  for (const XlsSheet& sheet : sheets) {
    for (const XlsCell& cell : sheet.cells) {
      if (!shared(cell)) {
        continue;
      }
      const auto& text = std::get<std::u16string>(cell.value);
      const bool rich = cell.as == XlsAs::RichText || cell.as == XlsAs::RichPhonetic;
      const bool phonetic = cell.as == XlsAs::Phonetic || cell.as == XlsAs::RichPhonetic;
      // Two runs: the first character in font 5, the rest in font 6.
      std::string runs;
      if (rich) {
        for (const std::uint64_t field : {0U, 5U, 1U, 6U}) PutLittleEndian(runs, field, 2);
      }
      // Phonetic data as Excel keeps a guide: its font and kind, one run, then its text.
      std::string guide;
      if (phonetic) {
        const std::u16string_view reading = u"pinyin";
        PutLittleEndian(guide, 0x0001, 2);                   // reserved
        PutLittleEndian(guide, 16 + 2 * reading.size(), 2);  // the bytes that follow
        PutLittleEndian(guide, 0, 2);                        // the guide's font
        PutLittleEndian(guide, 0x0001, 2);                   // its kind and alignment
        PutLittleEndian(guide, 1, 2);                        // its runs
        PutLittleEndian(guide, reading.size(), 2);           // its characters
        PutLittleEndian(guide, reading.size(), 2);
        xls_detail::PutUtf16(guide, reading);
        PutLittleEndian(guide, 0, 2);            // the run: the guide's first character,
        PutLittleEndian(guide, 0, 2);            // over the text's first
        PutLittleEndian(guide, text.size(), 2);  // and all its characters
      }
      const std::size_t header = 3 + (rich ? 2 : 0) + (phonetic ? 4 : 0);
      if (room() < header + 2) {
        table.emplace_back();  // a string's header and first character stay together
      }
      PutLittleEndian(table.back(), text.size(), 2);
      // UTF-16 characters, then formatting runs or a guide when flagged.
      PutLittleEndian(table.back(), 0x01U | (rich ? 0x08U : 0U) | (phonetic ? 0x04U : 0U), 1);
      if (rich) PutLittleEndian(table.back(), runs.size() / 4, 2);
      if (phonetic) PutLittleEndian(table.back(), guide.size(), 4);
      bool wide = true;
      for (std::size_t at = 0; at < text.size(); ++at) {
        if (room() < (wide ? 2U : 1U)) {
          table.emplace_back();
          wide = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
                             [](char16_t c) { return c > 0xFF; });
          PutLittleEndian(table.back(), wide ? 0x01 : 0x00, 1);
        }
        PutLittleEndian(table.back(), text[at], wide ? 2 : 1);
      }
      putRaw(runs);
      putRaw(guide);
    }
  }
  PutRecord(stream, 0x00FC, table.front());
  for (std::size_t k = 1; k < table.size(); ++k) {
    PutRecord(stream, 0x003C, table[k]);
  }
  PutRecord(stream, 0x000A, {});

  std::uint32_t nextString = 0;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const XlsSheet& sheet = sheets[i];
    xls_detail::PatchLittleEndian(stream, sheetOffsetFields[i], stream.size(), 4);
    xls_detail::PutBof(stream, 0x0010);
    const XlsDimensions extent =
        sheet.declaredDimensions.value_or(xls_detail::ExtentOf(sheet.cells));
    std::string dimensions;
    PutLittleEndian(dimensions, extent.firstRow, 4);
    PutLittleEndian(dimensions, extent.rowsEnd, 4);
    PutLittleEndian(dimensions, extent.firstColumn, 2);
    PutLittleEndian(dimensions, extent.columnsEnd, 2);
    PutLittleEndian(dimensions, 0, 2);
    PutRecord(stream, 0x0200, dimensions);
    for (std::size_t c = 0; c < sheet.cells.size(); ++c) {
      const XlsCell& cell = sheet.cells[c];
      std::string body = xls_detail::CellStart(cell);
      if (cell.joined) {
        throw std::invalid_argument("an xls cell joined to no RK cell left of it");
      }
      // RK cells that the cells after them join make one MULRK record.
      std::size_t last = c;
      while (last + 1 < sheet.cells.size() && sheet.cells[last + 1].joined) {
        const XlsCell& joined = sheet.cells[last + 1];
        if (!xls_detail::IsRk(cell.as) || !xls_detail::IsRk(joined.as) || joined.row != cell.row ||
            joined.column != sheet.cells[last].column + 1) {
          throw std::invalid_argument("an xls cell joined to no RK cell left of it");
        }
        ++last;
      }
      if (last > c) {
        body.resize(4);  // a row and a first column, then each cell's format and number
        for (std::size_t k = c; k <= last; ++k) {
          PutLittleEndian(body, 0, 2);
          PutLittleEndian(
              body, xls_detail::RkOf(std::get<double>(sheet.cells[k].value), sheet.cells[k].as), 4);
        }
        PutLittleEndian(body, static_cast<std::uint64_t>(sheet.cells[last].column), 2);
        PutRecord(stream, 0x00BD, body);
        c = last;
      } else if (cell.as != XlsAs::Usual && !shared(cell)) {
        xls_detail::PutOtherCell(stream, cell);
      } else if (const auto* number = std::get_if<double>(&cell.value)) {
        PutLittleEndian(body, std::bit_cast<std::uint64_t>(*number), 8);
        PutRecord(stream, 0x0203, body);
      } else {
        PutLittleEndian(body, nextString++, 4);
        PutRecord(stream, 0x00FD, body);
      }
    }
    PutRecord(stream, 0x000A, {});
  }
  return stream;
}

/// The bytes of an .xls (Excel 97-2003) workbook holding `sheets` in order, as Excel saves it:
/// its stream at least 4096 bytes long, in ordinary sectors.
inline std::string XlsWorkbook(const std::vector<XlsSheet>& sheets) {
  return xls_detail::CompoundFile(XlsWorkbookStream(sheets));
}

/// The bytes of an .xls workbook with one worksheet named `sheetName` holding `cells`.
inline std::string XlsWorkbook(const std::vector<XlsCell>& cells,
                               std::u16string sheetName = u"Sheet1") {
  return XlsWorkbook(std::vector<XlsSheet>{{std::move(sheetName), cells, std::nullopt}});
}

/// The bytes of a small .xls workbook as some programs save it: its stream kept at its own
/// length, under 4096 bytes, in the container's mini stream.
inline std::string XlsMiniWorkbook(const std::vector<XlsSheet>& sheets) {
  return CompoundFileOf({{u"Workbook", XlsWorkbookStream(sheets), true, true}});
}

}  // namespace tessorin::testing
