#pragma once

// Class lists made the way spreadsheet programs save them: zipped workbooks (.xlsx, .ods),
// old Excel workbooks (.xls) and text in the encodings Chinese schools use.

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <utility>
#include <vector>

#include "support/xls_writer.h"

namespace tessorin::testing {

using Table = std::vector<std::vector<QString>>;  // rows of cells; an empty cell is ""

inline QByteArray Encoded(const char* encoding, const QString& text) {
  QStringEncoder encoder(encoding);
  return encoder(text);
}

inline QByteArray Utf16(QStringConverter::Encoding order, const QString& text) {
  QStringEncoder encoder(order, QStringEncoder::Flag::WriteBom);
  return encoder(text);
}

/// Parts in a zip archive, as both workbook formats keep them.
inline QByteArray Zipped(const std::vector<std::pair<QString, QByteArray>>& parts) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QuaZip zip(&buffer);
  zip.open(QuaZip::mdCreate);
  for (const auto& [name, content] : parts) {
    QuaZipFile part(&zip);
    part.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
    part.write(content);
    part.close();
  }
  zip.close();
  return bytes;
}

inline QByteArray XmlEscaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

/// An .xlsx whose first sheet holds `sheetData` (rows of <c> elements), strings shared;
/// `prologue` goes before the sheet's root element (a document type declaration, say).
inline QByteArray XlsxWithSheet(const QByteArray& sheetData, const QByteArray& sharedStrings = {},
                                const QByteArray& prologue = {}) {
  std::vector<std::pair<QString, QByteArray>> parts{
      {"xl/workbook.xml",
       R"(<workbook xmlns:r="urn:r"><sheets><sheet name="名单" r:id="rId1"/></sheets></workbook>)"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml",
       prologue + "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
  if (!sharedStrings.isEmpty()) {
    parts.emplace_back("xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>");
  }
  return Zipped(parts);
}

inline QByteArray ColumnLetters(int column) {
  QByteArray letters;
  for (int n = column + 1; n > 0; n = (n - 1) / 26) {
    letters.prepend(static_cast<char>('A' + (n - 1) % 26));
  }
  return letters;
}

using Sheets = std::vector<std::pair<QString, Table>>;  // name, rows

/// An .xlsx of named sheets, every text cell a shared string (as Excel saves), numbers as
/// numbers.
inline QByteArray XlsxBook(const Sheets& sheets) {
  QByteArray shared;
  int strings = 0;
  QByteArray listed;
  QByteArray links;
  std::vector<std::pair<QString, QByteArray>> parts;
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    const Table& table = sheets[k].second;
    QByteArray rows;
    for (std::size_t r = 0; r < table.size(); ++r) {
      const QByteArray line = QByteArray::number(static_cast<int>(r) + 1);
      rows += "<row r=\"" + line + "\">";
      for (std::size_t c = 0; c < table[r].size(); ++c) {
        const QString& cell = table[r][c];
        if (cell.isEmpty()) {
          continue;
        }
        const QByteArray reference = ColumnLetters(static_cast<int>(c)) + line;
        bool number = false;
        cell.toLongLong(&number);
        if (number) {
          rows += "<c r=\"" + reference + "\"><v>" + cell.toUtf8() + "</v></c>";
        } else {
          shared += "<si><t xml:space=\"preserve\">" + XmlEscaped(cell) + "</t></si>";
          rows +=
              "<c r=\"" + reference + "\" t=\"s\"><v>" + QByteArray::number(strings++) + "</v></c>";
        }
      }
      rows += "</row>";
    }
    const QByteArray id = "rId" + QByteArray::number(static_cast<int>(k) + 1);
    const QByteArray part =
        "worksheets/sheet" + QByteArray::number(static_cast<int>(k) + 1) + ".xml";
    listed += "<sheet name=\"" + XmlEscaped(sheets[k].first) + "\" r:id=\"" + id + "\"/>";
    links += "<Relationship Id=\"" + id + "\" Target=\"" + part + "\"/>";
    parts.emplace_back("xl/" + QString::fromLatin1(part),
                       "<worksheet><sheetData>" + rows + "</sheetData></worksheet>");
  }
  parts.emplace_back("xl/workbook.xml",
                     R"(<workbook xmlns:r="urn:r"><sheets>)" + listed + "</sheets></workbook>");
  parts.emplace_back("xl/_rels/workbook.xml.rels", "<Relationships>" + links + "</Relationships>");
  parts.emplace_back("xl/sharedStrings.xml", "<sst>" + shared + "</sst>");
  return Zipped(parts);
}

/// An .xlsx of the table, as its one sheet.
inline QByteArray Xlsx(const Table& table) { return XlsxBook({{QStringLiteral("名单"), table}}); }

/// An .ods holding `content` as its content.xml.
inline QByteArray OdsOf(const QByteArray& content) {
  return Zipped(
      {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

/// The content.xml of named tables, each with the trailing runs of empty cells and rows
/// LibreOffice writes.
inline QByteArray OdsBookContent(const Sheets& sheets) {
  QByteArray content =
      R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
      R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
      R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
      R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>)"
      R"(<office:spreadsheet>)";
  for (const auto& [name, table] : sheets) {
    content += "<table:table table:name=\"" + XmlEscaped(name) + "\">";
    for (const auto& row : table) {
      content += "<table:table-row>";
      for (const QString& cell : row) {
        content += cell.isEmpty() ? QByteArray("<table:table-cell/>")
                                  : "<table:table-cell><text:p>" + XmlEscaped(cell) +
                                        "</text:p></table:table-cell>";
      }
      content += R"(<table:table-cell table:number-columns-repeated="1020"/></table:table-row>)";
    }
    content += R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell )"
               R"(table:number-columns-repeated="1024"/></table:table-row></table:table>)";
  }
  return content + R"(</office:spreadsheet></office:body></office:document-content>)";
}

/// The content.xml of the table, followed by a second table that is not the list.
inline QByteArray OdsContent(const Table& table) {
  return OdsBookContent({{QStringLiteral("名单"), table}, {QStringLiteral("二"), {{"不是这张"}}}});
}

inline QByteArray Ods(const Table& table) { return OdsOf(OdsContent(table)); }

/// The sheets as an .xls holds them: text shared, numbers as numbers.
inline std::vector<XlsSheet> XlsSheetsOf(const Sheets& sheets) {
  std::vector<XlsSheet> written;
  for (const auto& [name, table] : sheets) {
    XlsSheet sheet{name.toStdU16String(), {}, std::nullopt};
    for (std::size_t r = 0; r < table.size(); ++r) {
      for (std::size_t c = 0; c < table[r].size(); ++c) {
        const QString& cell = table[r][c];
        bool number = false;
        const double value = cell.toDouble(&number);
        using Value = std::variant<std::u16string, double>;
        if (!cell.isEmpty()) {
          sheet.cells.push_back({static_cast<int>(r), static_cast<int>(c),
                                 number ? Value(value) : Value(cell.toStdU16String())});
        }
      }
    }
    written.push_back(std::move(sheet));
  }
  return written;
}

/// An .xls of named sheets, as Excel 97–2003 saves it.
inline QByteArray XlsBook(const Sheets& sheets) {
  return QByteArray::fromStdString(XlsWorkbook(XlsSheetsOf(sheets)));
}

/// An .xls of the table, as its one sheet.
inline QByteArray Xls(const Table& table) { return XlsBook({{QStringLiteral("名单"), table}}); }

/// A small .xls of named sheets, its stream in the container's mini stream.
inline QByteArray XlsMiniBook(const Sheets& sheets) {
  return QByteArray::fromStdString(XlsMiniWorkbook(XlsSheetsOf(sheets)));
}

/// An .xls of one sheet of cells, each written as its XlsAs says.
inline QByteArray XlsOf(const std::vector<XlsCell>& cells) {
  return QByteArray::fromStdString(XlsWorkbook(cells, u"名单"));
}

/// An .ods of one table of `rows` (table:table-row elements) as they stand, then the trailing
/// run of empty rows LibreOffice writes.
inline QByteArray OdsRows(const QByteArray& rows) {
  return OdsOf(R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
               R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
               R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
               R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>)"
               R"(<office:spreadsheet><table:table table:name="名单">)" +
               rows +
               R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell )"
               R"(table:number-columns-repeated="1024"/></table:table-row></table:table>)"
               R"(</office:spreadsheet></office:body></office:document-content>)");
}

/// Crafted workbooks, each a few KB, that once crashed, exhausted or fooled the reader.
namespace hostile {

/// One shared string of a million characters in 5,000 cells of a row.
inline QByteArray JoinBomb() {
  QByteArray row = R"(<row r="1">)";
  for (int c = 0; c < 5000; ++c) {
    row += "<c r=\"" + ColumnLetters(c) + "1\" t=\"s\"><v>0</v></c>";
  }
  return XlsxWithSheet(row + "</row>", "<si><t>" + QByteArray(1'000'000, 'x') + "</t></si>");
}

/// A header, then rows of a name and one more cell out at XFD, the last column.
inline QByteArray FarColumns(int rows) {
  QByteArray data = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>姓名</t></is></c></row>)";
  for (int r = 2; r <= rows; ++r) {
    const QByteArray line = QByteArray::number(r);
    data += "<row r=\"" + line + "\"><c r=\"A" + line + "\" t=\"inlineStr\"><is><t>学生" + line +
            "</t></is></c><c r=\"XFD" + line + "\"><v>1</v></c></row>";
  }
  return XlsxWithSheet(data);
}

/// An entity of 4,000 characters used 10,000 times: a 40-million-character name.
inline QByteArray QuadraticEntity() {
  return XlsxWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>)" +
                           QByteArray("&e;").repeated(10000) + "</t></is></c></row>",
                       {}, "<!DOCTYPE worksheet [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>");
}

/// Nested entities that would unfold to a billion characters.
inline QByteArray BillionLaughs() {
  QByteArray dtd = R"(<!DOCTYPE worksheet [<!ENTITY l0 "ha">)";
  for (int k = 1; k <= 9; ++k) {
    dtd += "<!ENTITY l" + QByteArray::number(k) + " \"" +
           ("&l" + QByteArray::number(k - 1) + ";").repeated(10) + "\">";
  }
  return XlsxWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>&l9;</t></is></c></row>)", {},
                       dtd + "]>");
}

/// A zip whose central directory declares a part of nearly 4 GiB.
inline QByteArray DeclaredHuge() {
  QByteArray bytes = XlsxWithSheet(R"(<row r="1"><c t="inlineStr"><is><t>张三</t></is></c></row>)");
  const qsizetype central = bytes.indexOf("PK\x01\x02");
  for (int k = 0; k < 4; ++k) {
    bytes[central + 24 + k] = k == 0 ? '\xFE' : '\xFF';  // uncompressed size, 0xFFFFFFFE
  }
  return bytes;
}

/// An .ods row of one name repeated a million times.
inline QByteArray RepeatedRows() {
  return OdsOf(
      OdsContent({{"姓名"}})
          .replace("</table:table-row><table:table-row table:number-rows-repeated=\"1048000\">",
                   "</table:table-row><table:table-row table:number-rows-repeated=\"1000000\">"
                   "<table:table-cell><text:p>张三</text:p></table:table-cell></table:table-row>"
                   "<table:table-row>"));
}

/// An .xls that declares every cell of its sheet (65,536 rows of 256) and fills three.
inline QByteArray XlsDeclaringEveryCell() {
  return QByteArray::fromStdString(
      XlsWorkbook({XlsSheet{u"Sheet1",
                            {{0, 0, u"姓名"}, {1, 0, u"张三"}, {2, 0, u"李四"}},
                            XlsDimensions{0, 65536, 0, 256}}}));
}

}  // namespace hostile

}  // namespace tessorin::testing
