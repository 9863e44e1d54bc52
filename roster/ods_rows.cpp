#include "ods_rows.h"

#include <algorithm>

#include "qt_text/qt_text.h"
#include "roster/rules/roster_limits.h"
#include "roster/rules/sheet_choice.h"

namespace tessorin::roster {
namespace {

// How many times a row or cell stands, from its repeat attribute; never past the sheet's size.
int Repeats(const QXmlStreamReader& xml, QLatin1String attribute, int most) {
  const int repeats = xml.attributes().value(attribute).toInt();
  return std::clamp(repeats, 1, most);
}

// Reads the tables in one pass, each into a collector of its own, and keeps the class list: the
// first table with a header naming the name column, or else the first table (as ChooseSheet
// does for the other formats).
class TableReader {
public:
  explicit TableReader(PupilCollector& pupils)
      : result_(pupils), pupils_(pupils.Fresh()), first_(pupils.Fresh()) {}

  // Makes the chosen table's collector the result; its name when it is not the first table.
  // Call once the content is read.
  QString Finish() {
    if (!chosen_) {
      result_ = std::move(first_);
      return {};
    }
    return chosenName_;
  }

  bool Take(const QXmlStreamReader& xml) {
    if (done_) {
      return true;
    }
    const QStringView name = xml.qualifiedName();
    if (xml.isStartElement()) {
      if (name == u"table:table") {
        StartTable(xml);
      } else if (inTable_ && name == u"table:table-row") {
        StartRow(xml);
      } else if (inRow_ && (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
        StartCell(xml);
      } else if (inCell_) {
        TakeInCell(xml, name);
      }
    } else if (xml.isEndElement()) {
      if (name == u"table:table") {
        EndTable();
      } else if (inCell_ && (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
        EndCell();
      } else if (inRow_ && name == u"table:table-row") {
        return EndRow();
      } else if (inCell_) {
        TakeInCell(xml, name);
      }
    } else if (xml.isCharacters() && paragraph_ > 0 && skipping_ == 0) {
      text_.Append(View(xml.text()));
    }
    return true;
  }

private:
  void StartTable(const QXmlStreamReader& xml) {
    ++tables_;
    inTable_ = true;
    line_ = 0;
    pupils_ = result_.Fresh();
    tableName_ = xml.attributes().value(QLatin1String("table:name")).toString();
  }

  void EndTable() {
    inTable_ = false;
    if (pupils_.FoundHeader()) {
      result_ = std::move(pupils_);
      chosenName_ = tables_ > 1 ? tableName_ : QString();
      chosen_ = done_ = true;
    } else if (tables_ == 1) {
      first_ = std::move(pupils_);
    }
    done_ = done_ || tables_ >= kMaxSheetsLookedAt;
  }

  void StartRow(const QXmlStreamReader& xml) {
    inRow_ = true;
    rowRepeats_ = Repeats(xml, QLatin1String("table:number-rows-repeated"), kMaxSheetRows);
    row_ = {line_ + 1, 0, {}};
    column_ = 0;
  }

  void StartCell(const QXmlStreamReader& xml) {
    inCell_ = true;
    cellRepeats_ = Repeats(xml, QLatin1String("table:number-columns-repeated"), kMaxSheetColumns);
    paragraphs_ = 0;
  }

  // Paragraphs (text:p) make a cell's lines; text:s stands for spaces, text:tab for a tab;
  // notes (office:annotation) are not the cell's text.
  void TakeInCell(const QXmlStreamReader& xml, QStringView name) {
    if (xml.isStartElement()) {
      if (skipping_ > 0 || name == u"office:annotation") {
        ++skipping_;
      } else if (name == u"text:p" || name == u"text:h") {
        if (paragraph_ == 0 && paragraphs_++ > 0) {
          text_.Append(u"\n");
        }
        ++paragraph_;
      } else if (name == u"text:s" && paragraph_ > 0) {
        const int spaces = Repeats(xml, QLatin1String("text:c"), 256);
        text_.Append(std::u16string(static_cast<std::size_t>(spaces), u' '));
      } else if (name == u"text:tab" && paragraph_ > 0) {
        text_.Append(u"\t");
      } else if (name == u"text:line-break" && paragraph_ > 0) {
        text_.Append(u"\n");
      }
    } else if (skipping_ > 0) {
      --skipping_;
    } else if (name == u"text:p" || name == u"text:h") {
      --paragraph_;
    }
  }

  void EndCell() {
    inCell_ = false;
    if (text_.Empty()) {
      column_ = std::min(column_ + cellRepeats_, kMaxSheetColumns);
      return;
    }
    const CellText text = text_;
    for (int k = 0; k < cellRepeats_ && column_ < kMaxSheetColumns && !row_.tooWide; ++k) {
      CellText copy = text;
      copy.AddTo(row_, column_++);
    }
    text_ = CellText();
  }

  bool EndRow() {
    inRow_ = false;
    if (row_.cells.empty()) {
      line_ = std::min(line_ + rowRepeats_, kMaxSheetRows);
      return true;
    }
    // A filled row repeated stands for that many rows; the pupils stop taking them at their
    // limit, so a crafted repeat count costs no more than the limit.
    for (int k = 0; k < rowRepeats_ && line_ < kMaxSheetRows; ++k) {
      TableRow copy = row_;
      copy.line = ++line_;
      if (!pupils_.Add(std::move(copy))) {
        break;  // this table is refused; another may still be the class list
      }
    }
    return true;
  }

  PupilCollector& result_;
  PupilCollector pupils_;  // the table being read
  PupilCollector first_;
  QString tableName_;
  QString chosenName_;
  bool chosen_ = false;
  int tables_ = 0;
  bool inTable_ = false;
  bool done_ = false;
  bool inRow_ = false;
  bool inCell_ = false;
  int line_ = 0;
  int rowRepeats_ = 1;
  int cellRepeats_ = 1;
  int column_ = 0;
  int paragraph_ = 0;
  int paragraphs_ = 0;
  int skipping_ = 0;
  TableRow row_;
  CellText text_;
};

}  // namespace

bool ReadOdsRows(ZipParts& parts, PupilCollector& pupils, QString& sheetName) {
  RosterProblem problem;
  TableReader reader(pupils);
  if (!parts.ReadXml(
          QStringLiteral("content.xml"),
          [&](const QXmlStreamReader& xml) { return reader.Take(xml); }, problem)) {
    return pupils.Refuse(problem);
  }
  sheetName = reader.Finish();
  return true;
}

}  // namespace tessorin::roster
