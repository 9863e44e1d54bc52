#include "class_table.h"

#include <algorithm>
#include <utility>

#include "roster_limits.h"

namespace tessorin::roster {
namespace {

// Enough beyond the kept length that trailing blanks are still seen as blanks.
constexpr std::size_t kRawCellUnits = 2 * kMaxCellUnits + 2;

}  // namespace

bool IsBlank(char16_t c) noexcept { return c == u' ' || c == u'\t' || c == u'\u3000'; }

bool IsInvisible(char16_t c) noexcept {
  return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x00AD || c == 0x034F || c == 0x061C ||
         (c >= 0x115F && c <= 0x1160) || (c >= 0x17B4 && c <= 0x17B5) ||
         (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
         (c >= 0xFFF0 && c <= 0xFFFB) || c >= 0xFFFE;
}

const TableCell* CellAt(const TableRow& row, int column) noexcept {
  const auto found =
      std::find_if(row.cells.begin(), row.cells.end(),
                   [column](const TableCell& cell) { return cell.column == column; });
  return found == row.cells.end() ? nullptr : &*found;
}

void AddCell(TableRow& row, int column, std::u16string_view text, bool cutBefore) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  if (text.empty() && !cutBefore) {
    return;
  }
  const bool cut = cutBefore || text.size() > static_cast<std::size_t>(kMaxCellUnits);
  AddKeptCell(row, {column, std::u16string(text.substr(0, kMaxCellUnits)), cut});
}

void AddKeptCell(TableRow& row, TableCell cell) {
  if (static_cast<int>(row.cells.size()) >= kMaxRowCells) {
    row.tooWide = true;
    return;
  }
  if (!row.cells.empty() && cell.column <= row.cells.back().column && row.twice < 0) {
    row.twice = cell.column;
  }
  row.cells.push_back(std::move(cell));
}

void CellText::Append(std::u16string_view piece) {
  if (text_.empty()) {
    while (!piece.empty() && IsBlank(piece.front())) {
      piece.remove_prefix(1);  // leading blanks would only crowd the kept prefix
    }
  }
  const std::size_t room = kRawCellUnits - std::min(kRawCellUnits, text_.size());
  text_.append(piece.substr(0, room));
  if (piece.size() > room) {
    const std::u16string_view rest = piece.substr(room);
    dropped_ =
        dropped_ || std::any_of(rest.begin(), rest.end(), [](char16_t c) { return !IsBlank(c); });
  }
}

void CellText::AddTo(TableRow& row, int column) {
  AddCell(row, column, text_, dropped_);
  text_.clear();
  dropped_ = false;
}

}  // namespace tessorin::roster
