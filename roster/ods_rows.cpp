#include "ods_rows.h"

#include <algorithm>

#include "qt_text/qt_text.h"
#include "roster/rules/roster_limits.h"

namespace tessorin::roster {
namespace {

// How many times a row or cell stands, from its repeat attribute; never past the sheet's size.
int Repeats(const QXmlStreamReader& xml, QLatin1String attribute, int most) {
  const int repeats = xml.attributes().value(attribute).toInt();
  return std::clamp(repeats, 1, most);
}

class TableReader {
public:
  explicit TableReader(PupilCollector& pupils) : pupils_(pupils) {}

  bool Take(const QXmlStreamReader& xml) {
    if (done_) {
      return true;
    }
    const QStringView name = xml.qualifiedName();
    if (xml.isStartElement()) {
      if (name == u"table:table") {
        ++tables_;
      } else if (tables_ == 1 && name == u"table:table-row") {
        StartRow(xml);
      } else if (inRow_ && (name == u"table:table-cell" || name == u"table:covered-table-cell")) {
        StartCell(xml);
      } else if (inCell_) {
        TakeInCell(xml, name);
      }
    } else if (xml.isEndElement()) {
      if (name == u"table:table") {
        done_ = true;  // only the first table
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
        return false;
      }
    }
    return true;
  }

  PupilCollector& pupils_;
  int tables_ = 0;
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

bool ReadOdsRows(ZipParts& parts, PupilCollector& pupils) {
  RosterProblem problem;
  TableReader reader(pupils);
  if (!parts.ReadXml(
          QStringLiteral("content.xml"),
          [&](const QXmlStreamReader& xml) { return reader.Take(xml); }, problem)) {
    return pupils.Refuse(problem);  // no effect when the pupils already refused the list
  }
  return true;
}

}  // namespace tessorin::roster
