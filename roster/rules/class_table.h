#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessorin::roster {

/// One filled cell of a class list: trimmed of blanks, never empty, at most kMaxCellUnits code
/// units (`cut` when the cell held more).
struct TableCell {
  int column = 0;  // from 0
  std::u16string text;
  bool cut = false;
  bool notANumber = false;  // a number cell holding NaN or infinity, shown as such
};

/// One row of a class list as read, before its columns are given meaning. Only filled cells
/// are kept, so a row costs what it holds, wherever its cells stand.
struct TableRow {
  int line = 0;   // where it starts in the file, from 1 (the row number in a workbook)
  int width = 0;  // fields as written: a typed line's tabs + 1, or a sheet's last column + 1
  std::vector<TableCell> cells;
  bool tooWide = false;  // more than kMaxRowCells filled cells; the rest were not kept
  int twice = -1;        // a column given a second cell (a damaged workbook), or -1
};

/// The cell of `column`, or null when it is blank.
[[nodiscard]] const TableCell* CellAt(const TableRow& row, int column) noexcept;

/// Blanks that surround a cell's text: spaces, tabs and ideographic spaces.
[[nodiscard]] bool IsBlank(char16_t c) noexcept;

/// Characters that stand for nothing on paper: controls (C0, C1), format characters (the
/// byte-order mark, zero-width spaces and joiners, bidirectional marks), line and paragraph
/// separators, variation selectors and noncharacters. A name of only these is no name.
[[nodiscard]] bool IsInvisible(char16_t c) noexcept;

/// A cell's text while it is read in pieces (XML text runs, CSV characters). Keeps a bounded
/// prefix, so a crafted cell of millions of characters costs nothing, yet still knows whether
/// anything but blanks was dropped.
class CellText {
public:
  void Append(std::u16string_view piece);
  /// Adds the text as a cell of `row` at `column` (nothing when blank), then starts afresh.
  void AddTo(TableRow& row, int column);
  [[nodiscard]] bool Empty() const noexcept { return text_.empty() && !dropped_; }

private:
  std::u16string text_;
  bool dropped_ = false;
};

/// Adds `text` as a cell of `row` at `column`, trimmed, when anything remains. A column at or
/// before the last filled one marks the row `twice`.
void AddCell(TableRow& row, int column, std::u16string_view text, bool cutBefore = false);

/// Adds a cell already trimmed and cut (a shared string), with the same checks.
void AddKeptCell(TableRow& row, TableCell cell);

}  // namespace tessorin::roster
