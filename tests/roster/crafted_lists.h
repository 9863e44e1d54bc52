#pragma once

// Crafted class lists, one function each: files made to crash, exhaust or fool a reader
// (damaged containers, broken string tables, floods past every bound) and files a careless
// reader would refuse or read wrong. CraftedLists() names them all, so the C++ test and the
// web edition's test (through write_crafted_lists) read the very same bytes.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "roster/roster_files.h"
#include "support/xls_writer.h"

namespace tessorin::testing::crafted {

// ---------------------------------------------------------------------------------------------
// Building blocks: BIFF records, a stored zip, XML in UTF-16.

namespace biff {

inline std::string Record(std::uint16_t type, const std::string& body = {}) {
  std::string record;
  xls_detail::PutRecord(record, type, body);
  return record;
}

inline std::string Bof(std::uint16_t kind) {
  std::string record;
  xls_detail::PutBof(record, kind);
  return record;
}

inline std::string Eof() { return Record(0x000A); }

inline std::string LabelSst(int row, int column, std::uint32_t index) {
  std::string body;
  xls_detail::PutLittleEndian(body, static_cast<std::uint64_t>(row), 2);
  xls_detail::PutLittleEndian(body, static_cast<std::uint64_t>(column), 2);
  xls_detail::PutLittleEndian(body, 0, 2);
  xls_detail::PutLittleEndian(body, index, 4);
  return Record(0x00FD, body);
}

inline std::string Number(int row, int column, double value) {
  std::string body;
  xls_detail::PutLittleEndian(body, static_cast<std::uint64_t>(row), 2);
  xls_detail::PutLittleEndian(body, static_cast<std::uint64_t>(column), 2);
  xls_detail::PutLittleEndian(body, 0, 2);
  xls_detail::PutLittleEndian(body, std::bit_cast<std::uint64_t>(value), 8);
  return Record(0x0203, body);
}

/// One LABELSST per string, rows 0.. of column 0, naming strings first.. in order.
inline std::string Column(int rows, std::uint32_t first = 0) {
  std::string cells;
  for (int r = 0; r < rows; ++r) cells += LabelSst(r, 0, first + static_cast<std::uint32_t>(r));
  return cells;
}

/// A workbook stream: globals listing one worksheet per entry of `listed` (the index of the
/// body it points at; by default one per body), the string table (declaring `declaredUnique`
/// strings when given), then each body after its own BOF. A body carries its own EOF, so a
/// crafted one can leave it out.
inline std::string Book(const std::vector<std::u16string>& strings,
                        const std::vector<std::string>& bodies, std::vector<int> listed = {},
                        std::optional<std::uint32_t> declaredUnique = std::nullopt) {
  using xls_detail::PutLittleEndian;
  if (listed.empty()) {
    for (std::size_t k = 0; k < bodies.size(); ++k) listed.push_back(static_cast<int>(k));
  }
  std::string stream = Bof(0x0005) + Record(0x0042, std::string("\xB0\x04", 2));
  std::vector<std::size_t> offsetFields;
  for (std::size_t k = 0; k < listed.size(); ++k) {
    const std::u16string name = u"S" + std::u16string(1, static_cast<char16_t>(u'A' + k % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'A' + k / 26 % 26));
    std::string body;
    offsetFields.push_back(stream.size() + 4);
    PutLittleEndian(body, 0, 4);
    PutLittleEndian(body, 0, 2);
    PutLittleEndian(body, name.size(), 1);
    PutLittleEndian(body, 0x01, 1);
    xls_detail::PutUtf16(body, name);
    stream += Record(0x0085, body);
  }
  std::string table;
  PutLittleEndian(table, strings.size(), 4);
  PutLittleEndian(table, declaredUnique.value_or(static_cast<std::uint32_t>(strings.size())), 4);
  for (const std::u16string& text : strings) {
    PutLittleEndian(table, text.size(), 2);
    PutLittleEndian(table, 0x01, 1);
    xls_detail::PutUtf16(table, text);
  }
  stream += Record(0x00FC, table) + Eof();
  std::vector<std::size_t> starts;
  for (const std::string& body : bodies) {
    starts.push_back(stream.size());
    stream += Bof(0x0010) + body;
  }
  for (std::size_t k = 0; k < listed.size(); ++k) {
    xls_detail::PatchLittleEndian(stream, offsetFields[k],
                                  starts[static_cast<std::size_t>(listed[k])], 4);
  }
  return stream;
}

/// The stream as the "Workbook" of a compound file.
inline QByteArray Xls(std::string stream, CompoundLayout layout = {}) {
  return QByteArray::fromStdString(CompoundFileOf({{u"Workbook", std::move(stream)}}, layout));
}

}  // namespace biff

inline std::uint32_t Crc32(const QByteArray& bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

/// A zip of stored (method 0) parts, written byte by byte; `damage` changes one byte of the
/// part named so after its CRC-32 is taken.
inline QByteArray StoredZip(const std::vector<std::pair<QByteArray, QByteArray>>& parts,
                            const QByteArray& damage = {}) {
  const auto put = [](QByteArray& out, std::uint32_t value, int width) {
    for (int k = 0; k < width; ++k) out.append(static_cast<char>((value >> (8 * k)) & 0xFF));
  };
  QByteArray zip;
  QByteArray directory;
  for (const auto& [name, content] : parts) {
    const std::uint32_t crc = Crc32(content);
    QByteArray data = content;
    if (name == damage) data[data.size() / 2] = static_cast<char>(data[data.size() / 2] ^ 0x01);
    const auto offset = static_cast<std::uint32_t>(zip.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    const auto nameSize = static_cast<std::uint32_t>(name.size());
    zip += QByteArray("PK\x03\x04", 4);
    put(zip, 20, 2);  // version needed
    put(zip, 0, 2);   // flags
    put(zip, 0, 2);   // stored
    put(zip, 0, 4);   // time, date
    put(zip, crc, 4);
    put(zip, size, 4);
    put(zip, size, 4);
    put(zip, nameSize, 2);
    put(zip, 0, 2);
    zip += name + data;
    directory += QByteArray("PK\x01\x02", 4);
    put(directory, 20, 2);  // made by
    put(directory, 20, 2);
    put(directory, 0, 2);
    put(directory, 0, 2);
    put(directory, 0, 4);
    put(directory, crc, 4);
    put(directory, size, 4);
    put(directory, size, 4);
    put(directory, nameSize, 2);
    put(directory, 0, 2);  // extra
    put(directory, 0, 2);  // comment
    put(directory, 0, 2);  // disk
    put(directory, 0, 2);  // internal attributes
    put(directory, 0, 4);  // external attributes
    put(directory, offset, 4);
    directory += name;
  }
  const auto directoryAt = static_cast<std::uint32_t>(zip.size());
  zip += directory;
  zip += QByteArray("PK\x05\x06", 4);
  put(zip, 0, 4);
  put(zip, static_cast<std::uint32_t>(parts.size()), 2);
  put(zip, static_cast<std::uint32_t>(parts.size()), 2);
  put(zip, static_cast<std::uint32_t>(directory.size()), 4);
  put(zip, directoryAt, 4);
  put(zip, 0, 2);
  return zip;
}

/// An .xlsx whose workbook lists `workbookSheets` (<sheet> elements) and links rId1 to
/// `target`, with `sheet` at the part `sheetPart`.
inline QByteArray XlsxLinking(const QByteArray& workbookSheets, const QByteArray& target,
                              const QString& sheetPart, const QByteArray& sheet) {
  return Zipped({{"xl/workbook.xml",
                  R"(<workbook xmlns:r="urn:r"><sheets>)" + workbookSheets + "</sheets></workbook>"},
                 {"xl/_rels/workbook.xml.rels",
                  R"(<Relationships><Relationship Id="rId1" Target=")" + target +
                      R"("/></Relationships>)"},
                 {sheetPart, sheet}});
}

inline QByteArray InlineCell(const QByteArray& reference, const QString& text) {
  return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + XmlEscaped(text) + "</t></is></c>";
}

// 姓名 over 张三 and 李四, in column A, as rows of a worksheet.
inline QByteArray ThreeRows() {
  return R"(<row r="1">)" + InlineCell("A1", QStringLiteral("姓名")) + R"(</row><row r="2">)" +
         InlineCell("A2", QStringLiteral("张三")) + R"(</row><row r="3">)" +
         InlineCell("A3", QStringLiteral("李四")) + "</row>";
}

inline QByteArray Utf16Le(const QByteArray& utf8) {
  return Utf16(QStringConverter::Utf16LE, QString::fromUtf8(utf8));
}

inline QByteArray Utf16Be(const QByteArray& utf8) {
  return Utf16(QStringConverter::Utf16BE, QString::fromUtf8(utf8));
}

inline std::vector<std::u16string> PupilNames(int count) {
  std::vector<std::u16string> names;
  for (int k = 1; k <= count; ++k) {
    names.push_back(QStringLiteral("学生%1").arg(k, 3, 10, QChar(u'0')).toStdU16String());
  }
  return names;
}

// The header and 200 pupils, as one Excel sheet.
inline std::string Biff200Pupils(bool withEof = true) {
  std::vector<std::u16string> strings{u"姓名"};
  for (const std::u16string& name : PupilNames(200)) strings.push_back(name);
  return biff::Book(strings, {biff::Column(201) + (withEof ? biff::Eof() : std::string())});
}

// The header, 张三 and 李四, as one Excel sheet.
inline std::string BiffThreeRows() {
  return biff::Book({u"姓名", u"张三", u"李四"}, {biff::Column(3) + biff::Eof()});
}

inline void Patch32(QByteArray& file, std::size_t at, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) {
    file[static_cast<qsizetype>(at) + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
  }
}

inline std::uint32_t Read32(const QByteArray& file, std::size_t at) {
  std::uint32_t value = 0;
  for (int k = 3; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(file[static_cast<qsizetype>(at) + k]);
  }
  return value;
}

// Where the Workbook entry (the first after the root) of a crafted .xls of 512-byte sectors is.
inline std::size_t WorkbookEntryAt(const QByteArray& file) {
  return (std::size_t{Read32(file, 0x30)} + 1) * 512 + 128;
}

// ---------------------------------------------------------------------------------------------
// 1. Nesting a million deep, in a few KB zipped.

inline QByteArray XlsxDeepNesting() {
  return XlsxWithSheet(QByteArray("<x>").repeated(1'000'000) + QByteArray("</x>").repeated(1'000'000));
}

inline QByteArray OdsDeepNesting() {
  return OdsOf(OdsContent({{"姓名"}, {"张三"}}).replace(
      "<text:p>张三</text:p>",
      "<text:p>" + QByteArray("<x>").repeated(1'000'000) + QByteArray("</x>").repeated(1'000'000) +
          "</text:p>"));
}

// ---------------------------------------------------------------------------------------------
// 2. Damaged .xls containers and streams. The directory comes first, so a cut falls inside the
// Workbook stream and leaves the records before it readable.

inline QByteArray Xls200Pupils() { return biff::Xls(Biff200Pupils(), {9, true}); }

inline QByteArray XlsCut(int percent) {
  const QByteArray whole = Xls200Pupils();
  return whole.left(whole.size() * percent / 100);
}
inline QByteArray XlsCut50() { return XlsCut(50); }
inline QByteArray XlsCut75() { return XlsCut(75); }
inline QByteArray XlsCut90() { return XlsCut(90); }

inline QByteArray XlsSheetWithoutEof() { return biff::Xls(Biff200Pupils(false)); }

// The Workbook entry declares one sector more than its chain holds.
inline QByteArray XlsStreamShorterThanDeclared() {
  QByteArray file = biff::Xls(Biff200Pupils());
  const std::size_t entry = WorkbookEntryAt(file);
  Patch32(file, entry + 120, Read32(file, entry + 120) + 512);
  return file;
}

// The stream's first sector links on to sector 100, far past the end of the file.
inline QByteArray XlsFatChainPastEnd() {
  QByteArray file = biff::Xls(Biff200Pupils());
  const std::uint32_t start = Read32(file, WorkbookEntryAt(file) + 116);
  const std::uint32_t fatSector = Read32(file, 0x4C);
  Patch32(file, (fatSector + 1) * 512 + 4 * start, 100);
  return file;
}

// ---------------------------------------------------------------------------------------------
// 3. String tables that do not hold what cells ask of them.

inline QByteArray XlsLabelSstPastTable() {
  return biff::Xls(biff::Book({u"姓名", u"张三", u"李四"},
                              {biff::Column(2) + biff::LabelSst(2, 0, 7) + biff::Eof()}));
}

inline QByteArray XlsSstDeclaresMoreStrings() {
  return biff::Xls(biff::Book({u"姓名", u"张三"}, {biff::Column(2) + biff::Eof()}, {}, 3));
}

inline QByteArray XlsxSharedStringPastTable() {
  return XlsxWithSheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                       R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)"
                       R"(<row r="3"><c r="A3" t="s"><v>9</v></c></row>)",
                       "<si><t>姓名</t></si><si><t>张三</t></si>");
}

// ---------------------------------------------------------------------------------------------
// 4. A stored content.xml, whole and with one byte changed after its checksum was taken.

inline QByteArray OdsStoredParts(const QByteArray& damage) {
  return StoredZip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", OdsContent({{"姓名"}, {"张三"}, {"李四"}})}},
                   damage);
}
inline QByteArray OdsStored() { return OdsStoredParts({}); }
inline QByteArray OdsStoredCrcMismatch() { return OdsStoredParts("content.xml"); }

// ---------------------------------------------------------------------------------------------
// 5. Floods of time or memory.

// 16 worksheets, all pointing at one sheet of two names and then ~2.6 million empty records:
// 10 MiB, the most a list may be, read once per sheet looked at.
inline QByteArray XlsEmptyRecordFlood() {
  constexpr std::size_t kStream = (10U << 20) - 8 * 4096;  // room for header, FAT, directory
  std::string body = biff::LabelSst(0, 0, 0) + biff::LabelSst(1, 0, 1);
  const std::string head = biff::Book({u"张三", u"李四"}, {body}, std::vector<int>(16, 0));
  const std::size_t records = (kStream - head.size() - 4) / 4;
  body += std::string(records * 4, '\0') + biff::Eof();
  return biff::Xls(biff::Book({u"张三", u"李四"}, {body}, std::vector<int>(16, 0)), {12, false});
}

// A comment row repeated a million times, in each of 20 tables.
inline QByteArray OdsCommentRowsRepeated() {
  Sheets tables;
  for (int k = 0; k < 20; ++k) tables.push_back({QStringLiteral("表%1").arg(k + 1), {{"# 注"}}});
  return OdsOf(OdsBookContent(tables).replace(
      R"(<table:table-row><table:table-cell><text:p># 注)",
      R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell><text:p># 注)"));
}

inline QByteArray XlsxManyAttributes() {
  QByteArray attributes;
  for (int k = 0; k < 60'000; ++k) attributes += " a" + QByteArray::number(k) + "=\"\"";
  return XlsxWithSheet(R"(<row r="1"><c r="A1")" + attributes +
                       R"( t="inlineStr"><is><t>张三</t></is></c></row>)");
}

inline QByteArray XlsxManyNamespaces() {
  QByteArray declarations;
  for (int k = 0; k < 50'000; ++k) {
    declarations += " xmlns:n" + QByteArray::number(k) + "=\"urn:n" + QByteArray::number(k) + "\"";
  }
  return Zipped({{"xl/workbook.xml", R"(<workbook><sheets><sheet name="a"/></sheets></workbook>)"},
                 {"xl/worksheets/sheet1.xml", "<worksheet" + declarations + "><sheetData>" +
                                                  QByteArray("<n1:x/>").repeated(200'000) +
                                                  "</sheetData></worksheet>"}});
}

// Just under 16 MiB unpacked, the most one part may unpack to: 4 million empty cells, past the
// elements a part may hold.
inline QByteArray XlsxEmptyCellFlood() {
  const QByteArray open = R"(<worksheet><sheetData><row r="1">)";
  const QByteArray close = "</row></sheetData></worksheet>";
  const qsizetype cells = ((16 << 20) - (64 << 10) - open.size() - close.size()) / 4;
  return Zipped({{"xl/workbook.xml", "<workbook/>"},
                 {"xl/worksheets/sheet1.xml", open + QByteArray("<c/>").repeated(cells) + close}});
}

// The same flood declared past what a part may unpack to: refused before it is inflated.
inline QByteArray XlsxOversizedPart() {
  const QByteArray open = R"(<worksheet><sheetData><row r="1">)";
  return Zipped({{"xl/workbook.xml", "<workbook/>"},
                 {"xl/worksheets/sheet1.xml", open + QByteArray("<c/>").repeated(5 << 20)}});
}

inline QByteArray XlsxTenThousandSheets() {
  QByteArray sheets;
  for (int k = 0; k < 10'000; ++k) {
    sheets += "<sheet name=\"S" + QByteArray::number(k) + "\" r:id=\"rId1\"/>";
  }
  return XlsxLinking(sheets, "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml",
                     "<worksheet><sheetData>" + ThreeRows() + "</sheetData></worksheet>");
}

// ---------------------------------------------------------------------------------------------
// 6. Files a careless reader reads wrong.

inline QByteArray TextUtf16LeWithoutMark() {
  QStringEncoder encoder(QStringConverter::Utf16LE);
  return encoder(QStringLiteral("学号\t姓名\r\n1\t张三\r\n2\t李四\r\n"));
}

inline QByteArray TextControlName() {
  return QByteArray("姓名\n张三\n李四\n") + QByteArray("\x00\x01\x1B\n", 4);
}

inline QByteArray XlsControlName() {
  return biff::Xls(biff::Book({u"姓名", u"张三", std::u16string(u"\0\x07", 2)},
                              {biff::Column(3) + biff::Eof()}));
}

// A Workbook stream no tree reaches (王五), listed before the one the root links (张三, 李四).
inline QByteArray XlsOrphanWorkbookEntry() {
  return QByteArray::fromStdString(CompoundFileOf(
      {{u"Workbook", biff::Book({u"姓名", u"王五"}, {biff::Column(2) + biff::Eof()}), false},
       {u"Workbook", BiffThreeRows(), true}}));
}

inline QByteArray XlsNotANumberName() {
  return biff::Xls(biff::Book(
      {u"姓名", u"张三"},
      {biff::Column(2) + biff::Number(2, 0, std::numeric_limits<double>::quiet_NaN()) +
       biff::Eof()}));
}

inline QByteArray XlsxInfiniteName() {
  return XlsxWithSheet(R"(<row r="1">)" + InlineCell("A1", QStringLiteral("姓名")) +
                       R"(</row><row r="2">)" + InlineCell("A2", QStringLiteral("张三")) +
                       R"(</row><row r="3"><c r="A3"><v>-inf</v></c></row>)");
}

inline QByteArray CsvSemicolons() { return "四(1)班;张三\n四(3)班;李四\n"; }

// Each name spans two columns over a covered cell that still holds old text.
inline QByteArray OdsCoveredCells() {
  return OdsOf(OdsContent({{"张三"}, {"李四"}})
                   .replace("<table:table-cell><text:p>张三</text:p></table:table-cell>",
                            "<table:table-cell table:number-columns-spanned=\"2\"><text:p>张三"
                            "</text:p></table:table-cell><table:covered-table-cell><text:p>四(9)班"
                            "</text:p></table:covered-table-cell>")
                   .replace("<table:table-cell><text:p>李四</text:p></table:table-cell>",
                            "<table:table-cell table:number-columns-spanned=\"2\"><text:p>李四"
                            "</text:p></table:table-cell><table:covered-table-cell><text:p>四(8)班"
                            "</text:p></table:covered-table-cell>"));
}

// A note cell beside 张三 holds a table of its own, with a header and another pupil.
inline QByteArray OdsTableInACell() {
  return OdsOf(OdsContent({{"姓名", "备注"}, {"张三", "x"}, {"李四"}})
                   .replace("<text:p>x</text:p>",
                            "<table:table table:name=\"内\"><table:table-row><table:table-cell>"
                            "<text:p>姓名</text:p></table:table-cell></table:table-row>"
                            "<table:table-row><table:table-cell><text:p>王五</text:p>"
                            "</table:table-cell></table:table-row></table:table>"));
}

inline QByteArray XlsxDuplicateCell() {
  return XlsxWithSheet(R"(<row r="1">)" + InlineCell("A1", QStringLiteral("姓名")) +
                       R"(</row><row r="2">)" + InlineCell("A2", QStringLiteral("张三")) +
                       InlineCell("A2", QStringLiteral("李四")) + "</row>");
}

inline QByteArray XlsDuplicateCell() {
  return biff::Xls(biff::Book({u"姓名", u"张三", u"李四"},
                              {biff::Column(2) + biff::LabelSst(1, 0, 2) + biff::Eof()}));
}

// A chart's BOF..EOF inside the sheet, holding a cell of its own, then the sheet goes on.
inline QByteArray XlsCellsAfterSubstream() {
  return biff::Xls(biff::Book({u"姓名", u"张三", u"李四", u"王五"},
                              {biff::Column(2) + biff::Bof(0x0020) + biff::LabelSst(5, 0, 3) +
                               biff::Eof() + biff::LabelSst(2, 0, 2) + biff::Eof()}));
}

// Row 2 writes its name (B2) and then a '#' note at A2, before it in the row.
inline QByteArray XlsxCommentBeforeColumnA() {
  return XlsxWithSheet(R"(<row r="1">)" + InlineCell("B1", QStringLiteral("姓名")) +
                       R"(</row><row r="2">)" + InlineCell("B2", QStringLiteral("张三")) +
                       InlineCell("A2", QStringLiteral("# 已转学")) + R"(</row><row r="3">)" +
                       InlineCell("B3", QStringLiteral("李四")) + "</row>");
}

// ---------------------------------------------------------------------------------------------
// 7. Files a too strict reader would refuse.

inline QByteArray XlsxTarget(const QByteArray& target) {
  return XlsxLinking(R"(<sheet name="名单" r:id="rId1"/>)", target, "xl/worksheets/list.xml",
                     "<worksheet><sheetData>" + ThreeRows() + "</sheetData></worksheet>");
}
inline QByteArray XlsxTargetDot() { return XlsxTarget("./worksheets/list.xml"); }
inline QByteArray XlsxTargetDotDot() { return XlsxTarget("../xl/worksheets/list.xml"); }
inline QByteArray XlsxTargetAbsolute() { return XlsxTarget("/xl/worksheets/list.xml"); }

inline QByteArray XlsStreamNamed(const std::u16string& name) {
  return QByteArray::fromStdString(CompoundFileOf({{name, BiffThreeRows(), true}}));
}
inline QByteArray XlsStreamUpperCase() { return XlsStreamNamed(u"WORKBOOK"); }
inline QByteArray XlsStreamLowerCase() { return XlsStreamNamed(u"workbook"); }

inline QByteArray XlsxUtf16Parts() {
  return Zipped(
      {{"xl/workbook.xml",
        Utf16Le(R"(<?xml version="1.0" encoding="UTF-16"?><workbook xmlns:r="urn:r"><sheets>)"
                R"(<sheet name="名单" r:id="rId1"/></sheets></workbook>)")},
       {"xl/_rels/workbook.xml.rels",
        Utf16Be(R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
                R"(</Relationships>)")},
       {"xl/worksheets/sheet1.xml",
        Utf16Le(R"(<?xml version="1.0" encoding="UTF-16"?><worksheet><sheetData>)"
                R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
                R"(<row r="2"><c r="A2" t="s"><v>1</v></c></row>)" +
                InlineCell("A3", QStringLiteral("李四")).prepend(R"(<row r="3">)") +
                "</row></sheetData></worksheet>")},
       {"xl/sharedStrings.xml", Utf16Be("<sst><si><t>姓名</t></si><si><t>张三</t></si></sst>")}});
}

inline QByteArray OdsUtf16Content() {
  return OdsOf(Utf16Le(OdsContent({{"姓名"}, {"张三"}, {"李四"}})
                           .replace(R"(encoding="UTF-8")", R"(encoding="UTF-16")")));
}

// GB18030 text whose third line ends in 0x80, a byte GB18030 gives no character of its own.
inline QByteArray TextGb18030LoneByte() {
  return "Name\nAnn\n" + Encoded("GB18030", QStringLiteral("张三")) + "\x80\n";
}

inline QByteArray CsvTwoByteOrderMarks() {
  return "\xEF\xBB\xBF\xEF\xBB\xBF姓名,班级\n张三,四(1)班\n";
}

inline QByteArray TextZeroWidthSpaceInName() { return "姓名\n张\u200B三\n李四\n"; }

// ---------------------------------------------------------------------------------------------

/// One crafted file: its case name, the suffix its path takes, and how to make it.
struct CraftedList {
  const char* name;
  const char* suffix;
  QByteArray (*make)();
};

inline const std::vector<CraftedList>& CraftedLists() {
  static const std::vector<CraftedList> lists{
      {"xlsx_deep_nesting", "xlsx", XlsxDeepNesting},
      {"ods_deep_nesting", "ods", OdsDeepNesting},
      {"xls_200_pupils", "xls", Xls200Pupils},
      {"xls_cut_50", "xls", XlsCut50},
      {"xls_cut_75", "xls", XlsCut75},
      {"xls_cut_90", "xls", XlsCut90},
      {"xls_sheet_without_eof", "xls", XlsSheetWithoutEof},
      {"xls_stream_shorter_than_declared", "xls", XlsStreamShorterThanDeclared},
      {"xls_fat_chain_past_end", "xls", XlsFatChainPastEnd},
      {"xls_labelsst_past_table", "xls", XlsLabelSstPastTable},
      {"xls_sst_declares_more_strings", "xls", XlsSstDeclaresMoreStrings},
      {"xlsx_shared_string_past_table", "xlsx", XlsxSharedStringPastTable},
      {"ods_stored", "ods", OdsStored},
      {"ods_stored_crc_mismatch", "ods", OdsStoredCrcMismatch},
      {"xls_empty_record_flood", "xls", XlsEmptyRecordFlood},
      {"ods_comment_rows_repeated", "ods", OdsCommentRowsRepeated},
      {"xlsx_many_attributes", "xlsx", XlsxManyAttributes},
      {"xlsx_many_namespaces", "xlsx", XlsxManyNamespaces},
      {"xlsx_empty_cell_flood", "xlsx", XlsxEmptyCellFlood},
      {"xlsx_oversized_part", "xlsx", XlsxOversizedPart},
      {"xlsx_ten_thousand_sheets", "xlsx", XlsxTenThousandSheets},
      {"txt_utf16le_without_mark", "txt", TextUtf16LeWithoutMark},
      {"txt_control_name", "txt", TextControlName},
      {"xls_control_name", "xls", XlsControlName},
      {"xls_orphan_workbook_entry", "xls", XlsOrphanWorkbookEntry},
      {"xls_not_a_number_name", "xls", XlsNotANumberName},
      {"xlsx_infinite_name", "xlsx", XlsxInfiniteName},
      {"csv_semicolons", "csv", CsvSemicolons},
      {"ods_covered_cells", "ods", OdsCoveredCells},
      {"ods_table_in_a_cell", "ods", OdsTableInACell},
      {"xlsx_duplicate_cell", "xlsx", XlsxDuplicateCell},
      {"xls_duplicate_cell", "xls", XlsDuplicateCell},
      {"xls_cells_after_substream", "xls", XlsCellsAfterSubstream},
      {"xlsx_comment_before_column_a", "xlsx", XlsxCommentBeforeColumnA},
      {"xlsx_target_dot", "xlsx", XlsxTargetDot},
      {"xlsx_target_dot_dot", "xlsx", XlsxTargetDotDot},
      {"xlsx_target_absolute", "xlsx", XlsxTargetAbsolute},
      {"xls_stream_upper_case", "xls", XlsStreamUpperCase},
      {"xls_stream_lower_case", "xls", XlsStreamLowerCase},
      {"xlsx_utf16_parts", "xlsx", XlsxUtf16Parts},
      {"ods_utf16_content", "ods", OdsUtf16Content},
      {"txt_gb18030_lone_byte", "txt", TextGb18030LoneByte},
      {"csv_two_byte_order_marks", "csv", CsvTwoByteOrderMarks},
      {"txt_zero_width_space_in_name", "txt", TextZeroWidthSpaceInName},
  };
  return lists;
}

}  // namespace tessorin::testing::crafted
