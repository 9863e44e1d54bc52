// The page's class lists: the page decodes text and unpacks workbooks; what the cells mean,
// which sheet is the list, and every message about it come from the rules the desktop uses.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exchange.h"
#include "roster/rules/pupil_collector.h"
#include "roster/rules/roster_limits.h"
#include "roster/rules/roster_problem.h"
#include "roster/rules/sheet_choice.h"
#include "roster/rules/text_table.h"

namespace tessorin::web {
namespace {

using roster::PupilCollector;
using roster::RosterProblem;
using roster::TableRow;

std::optional<PupilCollector> pupils;
std::vector<std::vector<TableRow>> sheets;  // a workbook's rows, until its sheet is chosen

// Reads a whole number the page wrote as two code units, low half first.
std::uint32_t Wide(std::u16string_view units, std::size_t at) {
  return at + 1 < units.size() ? static_cast<std::uint32_t>(units[at]) |
                                     (static_cast<std::uint32_t>(units[at + 1]) << 16)
                               : 0;
}

}  // namespace
}  // namespace tessorin::web

using namespace tessorin;
using namespace tessorin::web;

extern "C" {

/// Starts a list whose pupils without a class take the input's text as theirs. `typed`: text
/// typed or saved as text, where every tab counts; otherwise a workbook's cells.
void tw_roster_start(std::uint32_t defaultClassUnits, int typed) {
  pupils.emplace(std::u16string(InputPart(0, defaultClassUnits)), typed != 0);
  sheets.clear();
}

/// Reads the input as a list a line: split at commas when `commas`, else at tabs.
void tw_roster_text(std::uint32_t units, int commas) {
  if (!pupils) {
    return;
  }
  const std::u16string_view text = InputPart(0, units);
  static_cast<void>(commas != 0 ? roster::ReadCommaSeparated(text, *pupils)
                                : roster::ReadTabSeparated(text, *pupils));
}

/// Opens the next sheet of a workbook.
void tw_roster_sheet() { sheets.emplace_back(); }

/// Adds a row of the current sheet. The input holds its filled cells, each as its column (two
/// units), whether text past what was passed was dropped (one), its length (two) and its text.
void tw_roster_row(std::uint32_t line, std::uint32_t width, std::uint32_t units) {
  if (sheets.empty() || line == 0 || line > static_cast<std::uint32_t>(roster::kMaxSheetRows)) {
    return;
  }
  const std::u16string_view packed = InputPart(0, units);
  TableRow row{static_cast<int>(line), static_cast<int>(width), {}, false};
  for (std::size_t at = 0; at + 5 <= packed.size();) {
    const std::uint32_t column = Wide(packed, at);
    const bool dropped = packed[at + 2] != 0;
    const std::uint32_t length = Wide(packed, at + 3);
    roster::CellText text;
    text.Append(packed.substr(at + 5, length));
    if (dropped) {
      text.Append(u"x");  // something past the kept text was no blank: the cell reads as cut
    }
    if (column < static_cast<std::uint32_t>(roster::kMaxSheetColumns)) {
      text.AddTo(row, static_cast<int>(column));
    }
    at += 5 + length;
  }
  sheets.back().push_back(std::move(row));
}

/// Chooses the workbook's sheet that is the class list, as the desktop does, and reads it.
void tw_roster_workbook() {
  if (!pupils) {
    return;
  }
  roster::ChooseSheet(*pupils, static_cast<int>(sheets.size()),
                      [](int sheet, PupilCollector& collector) {
                        for (const TableRow& row : sheets[static_cast<std::size_t>(sheet)]) {
                          if (!collector.Add(row)) {
                            return;
                          }
                        }
                      });
  sheets.clear();
}

/// Refuses the list for a reason the page found (a broken file); `kind` is RosterProblem::Kind
/// in its order. The input holds the part, then the detail.
void tw_roster_refuse(int kind, std::uint32_t line, std::uint32_t partUnits,
                      std::uint32_t detailUnits) {
  if (!pupils || kind < 0 || kind > static_cast<int>(RosterProblem::Kind::TooManyPupils)) {
    return;
  }
  pupils->Refuse({static_cast<RosterProblem::Kind>(kind), static_cast<int>(line),
                  std::u16string(InputPart(0, partUnits)),
                  std::u16string(InputPart(partUnits, detailUnits))});
}

/// Ends the list, as JSON: {"pupils":[[class, name, line]…], "note": what was skipped above
/// the header} or {"error": one Chinese line naming the list by the input's text}.
void tw_roster_finish(std::uint32_t listNameUnits) {
  JsonWriter json;
  if (!pupils) {
    SetResult(u"{\"pupils\":[],\"note\":\"\"}");
    return;
  }
  if (!pupils->Finish()) {
    json.Raw(u"{\"error\":")
        .String(roster::ChineseMessage(pupils->Problem(), InputPart(0, listNameUnits)))
        .Raw(u"}");
  } else {
    json.Raw(u"{\"pupils\":[");
    bool first = true;
    for (const roster::ListedPupil& pupil : pupils->Pupils()) {
      json.Raw(first ? u"[" : u",[").String(pupil.classText).Raw(u",").String(pupil.nameText);
      json.Raw(u",").Number(pupil.line).Raw(u"]");
      first = false;
    }
    json.Raw(u"],\"note\":").String(roster::ChineseSkippedNote(pupils->SkippedLines())).Raw(u"}");
  }
  pupils.reset();
  SetResult(json.Take());
}
}
