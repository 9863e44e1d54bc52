#include "workbook_rows.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QBuffer>
#include <QXmlStreamReader>

#include "roster_limits.h"

namespace tessorin::roster {
namespace {

// Reads workbook parts, never more in all than the unpacked limit, whatever the sizes the
// archive declares.
class Parts {
public:
  explicit Parts(const QByteArray& workbook)
      : buffer_(const_cast<QByteArray*>(&workbook)), zip_(&buffer_) {}

  bool Open(RosterError& error) {
    if (!zip_.open(QuaZip::mdUnzip)) {
      return Fail(error, QStringLiteral("not a zip archive"));
    }
    qint64 declared = 0;
    for (const QuaZipFileInfo64& info : zip_.getFileInfoList64()) {
      declared += static_cast<qint64>(info.uncompressedSize);
    }
    if (declared > kMaxUnpackedBytes) {
      error.kind = RosterError::Kind::TooLarge;
      return false;
    }
    return true;
  }

  // The part's bytes; empty when it is missing.
  bool Read(const QString& name, QByteArray& bytes, RosterError& error) {
    bytes.clear();
    if (!zip_.setCurrentFile(name)) {
      return true;
    }
    QuaZipFile part(&zip_);
    if (!part.open(QIODevice::ReadOnly)) {
      return Fail(error, QStringLiteral("cannot unpack ") + name);
    }
    bytes = part.read(kMaxUnpackedBytes - unpacked_ + 1);
    unpacked_ += bytes.size();
    if (unpacked_ > kMaxUnpackedBytes) {
      error.kind = RosterError::Kind::TooLarge;
      return false;
    }
    part.close();
    if (part.getZipError() != UNZ_OK) {
      return Fail(error, QStringLiteral("cannot unpack ") + name);
    }
    return true;
  }

private:
  static bool Fail(RosterError& error, const QString& why) {
    error.kind = RosterError::Kind::BadWorkbook;
    error.detail = why;
    return false;
  }

  QBuffer buffer_;  // only read, never written
  QuaZip zip_;
  qint64 unpacked_ = 0;
};

// All text of an element and its children, phonetic guides (rPh) left out.
QString ElementText(QXmlStreamReader& xml) {
  QString text;
  int depth = 1;
  int skipping = 0;
  while (depth > 0 && !xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      if (xml.name() == u"rPh" || skipping > 0) {
        ++skipping;
      }
    } else if (xml.isEndElement()) {
      --depth;
      if (skipping > 0) {
        --skipping;
      }
    } else if (xml.isCharacters() && skipping == 0) {
      text += xml.text();
    }
  }
  return text;
}

QStringList SharedStrings(const QByteArray& part) {
  QStringList strings;
  QXmlStreamReader xml(part);
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si") {
      strings << ElementText(xml);
    }
  }
  return strings;
}

// The first worksheet's part, through the workbook's list of sheets and its relationships.
QString FirstSheetPart(const QByteArray& workbook, const QByteArray& relationships) {
  QString id;
  QXmlStreamReader sheets(workbook);
  while (!sheets.atEnd() && id.isEmpty()) {
    if (sheets.readNext() == QXmlStreamReader::StartElement && sheets.name() == u"sheet") {
      for (const QXmlStreamAttribute& attribute : sheets.attributes()) {
        if (attribute.name() == u"id") {
          id = attribute.value().toString();
        }
      }
    }
  }
  QXmlStreamReader links(relationships);
  while (!links.atEnd() && !id.isEmpty()) {
    if (links.readNext() == QXmlStreamReader::StartElement &&
        links.attributes().value(QLatin1String("Id")) == id) {
      const QString target = links.attributes().value(QLatin1String("Target")).toString();
      return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    }
  }
  return QStringLiteral("xl/worksheets/sheet1.xml");
}

// "C7" -> 2: the column letters of a cell reference, from 0.
int ColumnOf(QStringView reference) {
  int column = 0;
  for (const QChar c : reference) {
    if (c < u'A' || c > u'Z') {
      break;
    }
    column = column * 26 + (c.unicode() - u'A' + 1);
  }
  return column - 1;
}

std::vector<TableRow> SheetRows(const QByteArray& part, const QStringList& shared) {
  std::vector<TableRow> rows;
  QXmlStreamReader xml(part);
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) {
      continue;
    }
    if (xml.name() == u"row") {
      const int number = xml.attributes().value(QLatin1String("r")).toInt();
      rows.push_back({number > 0 ? number : static_cast<int>(rows.size()) + 1, {}});
    } else if (xml.name() == u"c" && !rows.empty()) {
      QStringList& fields = rows.back().fields;
      const int column = xml.attributes().hasAttribute(QLatin1String("r"))
                             ? ColumnOf(xml.attributes().value(QLatin1String("r")))
                             : static_cast<int>(fields.size());
      const QString type = xml.attributes().value(QLatin1String("t")).toString();
      QString value;
      QString inline_;
      for (int depth = 1; depth > 0 && !xml.atEnd();) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"v") {
          value = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == u"is") {
          inline_ = ElementText(xml);
        } else if (xml.isStartElement()) {
          ++depth;
        } else if (xml.isEndElement()) {
          --depth;
        }
      }
      QString text = type == u"inlineStr" ? inline_ : value;
      if (type == u"s") {
        text = shared.value(value.toInt());
      }
      if (column >= 0 && column < 16384) {
        while (fields.size() <= column) {
          fields << QString();
        }
        fields[column] = text;
      }
    }
  }
  return rows;
}

}  // namespace

bool WorkbookRows(const QByteArray& bytes, std::vector<TableRow>& rows, RosterError& error) {
  Parts parts(bytes);
  QByteArray workbook;
  QByteArray relationships;
  QByteArray shared;
  QByteArray sheet;
  if (!parts.Open(error) || !parts.Read(QStringLiteral("xl/workbook.xml"), workbook, error) ||
      !parts.Read(QStringLiteral("xl/_rels/workbook.xml.rels"), relationships, error) ||
      !parts.Read(QStringLiteral("xl/sharedStrings.xml"), shared, error) ||
      !parts.Read(FirstSheetPart(workbook, relationships), sheet, error)) {
    return false;
  }
  if (sheet.isEmpty()) {
    error.kind = RosterError::Kind::BadWorkbook;
    error.detail = QStringLiteral("it has no worksheet");
    return false;
  }
  rows = SheetRows(sheet, SharedStrings(shared));
  return true;
}

}  // namespace tessorin::roster
