#include "shared_strings.h"

#include <utility>

#include "roster/rules/roster_limits.h"

namespace tessorin::roster {

bool SharedStrings::Add(CellText& text) {
  if (ends_.size() >= kMaxStrings) {
    return false;
  }
  TableRow holder;
  text.AddTo(holder, 0);
  const bool kept = !holder.cells.empty();
  pool_ += kept ? holder.cells[0].text : std::u16string();
  ends_.push_back(static_cast<std::uint32_t>(pool_.size()));
  cut_.push_back(kept && holder.cells[0].cut);
  return true;
}

std::optional<TableCell> SharedStrings::At(std::size_t index, int column) const {
  if (index >= ends_.size()) {
    return std::nullopt;
  }
  const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
  return TableCell{column, pool_.substr(begin, ends_[index] - begin), cut_[index]};
}

void AddSharedCell(TableRow& row, int column, const SharedStrings& strings, std::size_t index) {
  std::optional<TableCell> cell = strings.At(index, column);
  if (cell && !cell->text.empty()) {
    AddKeptCell(row, std::move(*cell));
  }
}

}  // namespace tessorin::roster
