#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "roster/rules/class_table.h"

namespace tessorin::roster {

/// A workbook's table of shared strings (.xlsx sharedStrings.xml, .xls SST), each kept as a
/// cell keeps it (trimmed, cut) in one pool: a crafted table of many strings stays small.
class SharedStrings {
public:
  /// More distinct strings than any class list holds.
  static constexpr std::size_t kMaxStrings = 100000;

  /// Adds the next string (`text` as read); false past kMaxStrings.
  bool Add(CellText& text);
  /// The string at `index` as a cell of `column`; nothing when there is none.
  [[nodiscard]] std::optional<TableCell> At(std::size_t index, int column) const;

private:
  std::u16string pool_;
  std::vector<std::uint32_t> ends_;
  std::vector<bool> cut_;
};

/// Adds the shared string `index` to `row` at `column`, when there is one and it is not blank.
void AddSharedCell(TableRow& row, int column, const SharedStrings& strings, std::size_t index);

}  // namespace tessorin::roster
