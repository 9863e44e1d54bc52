/*
 * Reads class list rows from an .xlsx package. The shared string table is loaded first, the
 * workbook's sheet list is then resolved to worksheet parts through its relationships, and
 * ChooseSheet has each sheet it considers streamed through a fresh SheetReader. SheetReader keeps
 * row and cell state across XML tokens, turns each cell into text by its type (shared index,
 * inline rich text or raw value), and hands each finished row to the collector. RichText gathers
 * the character data of one string element, skipping phonetic runs. Failures reach the collector
 * through Refuse.
 */
#include "workbook_rows.h"

#include <QHash>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "qt_text/qt_text.h"
#include "roster/rules/roster_limits.h"
#include "roster/rules/sheet_choice.h"
#include "shared_strings.h"

namespace tessorin::roster {
namespace {

using Kind = RosterProblem::Kind;

// Collects the text of one element (<si>, <is>), phonetic guides (<rPh>) left out.
class RichText {
public:
  // Depth starts at 1 for the element's own start tag, which the caller has already taken.
  void Start() {
    depth_ = 1;
    skipping_ = 0;
  }
  bool Active() const { return depth_ > 0; }
  // Takes a token inside the element; true once the element ends.
  bool Take(const QXmlStreamReader& xml) {
    if (xml.isStartElement()) {
      ++depth_;
      // Once inside <rPh>, every nested start raises the skip count, so character data stays out
      // until the matching end tag brings it back to 0.
      skipping_ += (skipping_ > 0 || xml.name() == u"rPh") ? 1 : 0;
    } else if (xml.isEndElement()) {
      --depth_;
      skipping_ -= skipping_ > 0 ? 1 : 0;
    } else if (xml.isCharacters() && skipping_ == 0) {
      text.Append(View(xml.text()));
    }
    // Depth reaches 0 only on the element's own end tag, so Take returns true once per Start.
    return depth_ == 0;
  }
  CellText text;

private:
  int depth_ = 0;
  int skipping_ = 0;
};

// "C7" -> 2: the column letters of a cell reference, from 0; nothing past XFD.
std::optional<int> ColumnOf(QStringView reference) {
  // Letters read as bijective base 26: "AB" gives 1 * 26 + 2 = 28, returned as 27; the first
  // non-capital, such as the row digits, ends the loop.
  int column = 0;
  int letters = 0;
  for (const QChar c : reference) {
    if (c < u'A' || c > u'Z') {
      break;
    }
    if (++letters > 3) {
      return std::nullopt;
    }
    column = column * 26 + (c.unicode() - u'A' + 1);
  }
  if (letters == 0 || column > kMaxSheetColumns) {
    return std::nullopt;
  }
  return column - 1;
}

bool ReadSharedStrings(ZipParts& parts, SharedStrings& strings, RosterProblem& problem) {
  const QString name = QStringLiteral("xl/sharedStrings.xml");
  if (!parts.Has(name)) {
    return true;  // a workbook of numbers and inline strings only
  }
  RichText item;
  bool tooMany = false;
  const bool read = parts.ReadXml(
      name,
      [&](const QXmlStreamReader& xml) {
        if (item.Active()) {
          // Take is true when </si> closes the item; a false from Add stops the read through the
          // callback and is reported as TooLarge.
          if (item.Take(xml) && !strings.Add(item.text)) {
            tooMany = true;
            return false;
          }
        } else if (xml.isStartElement() && xml.name() == u"si") {
          item.Start();
        }
        return true;
      },
      problem);
  if (tooMany) {
    // TooLarge, naming the shared strings part, replaces any problem the stopped read set.
    problem = {Kind::TooLarge, 0, name.toStdU16String()};
  }
  return read;
}

// A worksheet as the workbook lists it: its name and the part that holds it.
struct Sheet {
  QString name;
  QString part;
};

// The worksheets in the workbook's order, through its list of sheets and its relationships.
bool ListSheets(ZipParts& parts, std::vector<Sheet>& sheets, RosterProblem& problem) {
  std::vector<std::pair<QString, QString>> listed;  // name, relationship id
  // A failed read counts as an error only when fewer than kMaxSheetsLookedAt sheets were listed,
  // so stopping at that limit keeps the sheets already collected.
  if (!parts.ReadXml(
          QStringLiteral("xl/workbook.xml"),
          [&](const QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == u"sheet") {
              QString id;
              // The id attribute is matched by local name, whatever its namespace prefix.
              for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                if (attribute.name() == u"id") {
                  id = attribute.value().toString();
                }
              }
              listed.emplace_back(xml.attributes().value(QLatin1String("name")).toString(), id);
            }
            // Returning false stops the read once kMaxSheetsLookedAt sheets are listed.
            return static_cast<int>(listed.size()) < kMaxSheetsLookedAt;
          },
          problem) &&
      static_cast<int>(listed.size()) < kMaxSheetsLookedAt) {
    return false;
  }
  QHash<QString, QString> targets;  // relationship id -> part
  const QString links = QStringLiteral("xl/_rels/workbook.xml.rels");
  // A package without this relationships part is not an error; no sheet then has a target and the
  // fallback below applies.
  if (parts.Has(links) &&
      !parts.ReadXml(
          links,
          [&](const QXmlStreamReader& xml) {
            if (xml.isStartElement() && xml.name() == u"Relationship") {
              const QString target = xml.attributes().value(QLatin1String("Target")).toString();
              // Targets starting with '/' are package-absolute and lose the slash; others are
              // relative to xl/, so "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
              targets.insert(
                  xml.attributes().value(QLatin1String("Id")).toString(),
                  target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target);
            }
            return true;
          },
          problem)) {
    return false;
  }
  // Sheets whose id has no target are dropped, and workbook order is kept.
  for (const auto& [name, id] : listed) {
    if (targets.contains(id)) {
      sheets.push_back({name, targets.value(id)});
    }
  }
  if (sheets.empty()) {
    // With no resolvable sheet, the usual first worksheet part is tried under an empty name.
    sheets.push_back({QString(), QStringLiteral("xl/worksheets/sheet1.xml")});
  }
  return true;
}

// Streams the sheet's rows, one at a time, to the pupils.
class SheetReader {
public:
  SheetReader(const SharedStrings& shared, PupilCollector& pupils)
      : shared_(shared), pupils_(pupils) {}

  bool Take(const QXmlStreamReader& xml) {
    if (inCell_) {
      return TakeInCell(xml);
    }
    if (xml.isStartElement() && xml.name() == u"row") {
      // Rows come in order; a number out of order or past the sheet's last row is not trusted.
      const int number = xml.attributes().value(QLatin1String("r")).toInt();
      row_ = {number > row_.line && number <= kMaxSheetRows ? number : row_.line + 1, 0, {}};
      nextColumn_ = 0;
    } else if (xml.isEndElement() && xml.name() == u"row") {
      // The finished row goes to the collector, and an empty row keeping the same line takes its
      // place so the next row number is checked against it; the collector's answer decides whether
      // reading goes on.
      return pupils_.Add(std::exchange(row_, TableRow{row_.line, 0, {}}));
    } else if (xml.isStartElement() && xml.name() == u"c") {
      return StartCell(xml);
    }
    return true;
  }

private:
  bool StartCell(const QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    // Without an r attribute a cell takes the column after the previous cell in the row.
    column_ = nextColumn_;
    if (attributes.hasAttribute(QLatin1String("r"))) {
      const std::optional<int> column = ColumnOf(attributes.value(QLatin1String("r")));
      if (!column) {
        // A malformed reference refuses the whole list, quoting at most its first 20 characters.
        return pupils_.Refuse(
            {Kind::BadCellReference,
             row_.line,
             {},
             attributes.value(QLatin1String("r")).left(20).toString().toStdU16String()});
      }
      column_ = *column;
    }
    nextColumn_ = column_ + 1;
    type_ = attributes.value(QLatin1String("t")).toString();
    value_.clear();
    inCell_ = true;
    inValue_ = false;
    return true;
  }

  bool TakeInCell(const QXmlStreamReader& xml) {
    // While inside <is>, every token, its closing tag included, goes to the inline text.
    if (inline_.Active()) {
      inline_.Take(xml);
      return true;
    }
    if (xml.isStartElement() && xml.name() == u"is") {
      inline_.Start();
    } else if (xml.isStartElement() && xml.name() == u"v") {
      inValue_ = true;
    } else if (xml.isEndElement() && xml.name() == u"v") {
      inValue_ = false;
    } else if (xml.isCharacters() && inValue_) {
      // The length is checked before each append, so a value split over several character tokens
      // can reach 127 characters.
      if (value_.size() < 64) {
        value_ += xml.text().left(64);  // a number or an index; more is never needed
      }
    } else if (xml.isEndElement() && xml.name() == u"c") {
      // inCell_ is cleared before EndCell so the next token is read at row level.
      inCell_ = false;
      return EndCell();
    }
    return true;
  }

  bool EndCell() {
    if (type_ == u"inlineStr") {
      inline_.text.AddTo(row_, column_);
    } else if (type_ == u"s") {
      bool ok = false;
      // A shared index that does not parse, such as an empty value, adds no cell.
      const qulonglong index = value_.trimmed().toULongLong(&ok);
      if (ok) {
        AddSharedCell(row_, column_, shared_, index);
      }
    } else {
      // Any other type, or none, stores the raw value text as written.
      AddCell(row_, column_, View(value_));
    }
    // The inline text is reset after every cell, so one cell's rich text never carries into the
    // next.
    inline_.text = CellText();
    return true;
  }

  const SharedStrings& shared_;
  PupilCollector& pupils_;
  TableRow row_;
  int nextColumn_ = 0;
  int column_ = 0;
  QString type_;
  QString value_;
  RichText inline_;
  bool inCell_ = false;
  bool inValue_ = false;
};

}  // namespace

bool ReadXlsxRows(ZipParts& parts, PupilCollector& pupils, QString& sheetName) {
  RosterProblem problem;
  SharedStrings shared;
  std::vector<Sheet> sheets;
  if (!ReadSharedStrings(parts, shared, problem) || !ListSheets(parts, sheets, problem)) {
    return pupils.Refuse(problem);
  }
  const int chosen = ChooseSheet(
      pupils, static_cast<int>(sheets.size()), [&](int sheet, PupilCollector& collector) {
        SheetReader reader(shared, collector);
        RosterProblem broken;
        if (!parts.ReadXml(
                sheets[static_cast<std::size_t>(sheet)].part,
                [&](const QXmlStreamReader& xml) { return reader.Take(xml); }, broken)) {
          collector.Refuse(broken);  // no effect when the collector already refused the list
        }
      });
  // The name is set only for a chosen index above 0; choosing the first sheet leaves sheetName as
  // it was.
  if (chosen > 0) {
    sheetName = sheets[static_cast<std::size_t>(chosen)].name;
  }
  return true;
}

}  // namespace tessorin::roster
