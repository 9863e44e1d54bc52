#pragma once

#include <cstddef>
#include <vector>

#include "text_blocks.h"

namespace tessorin::paper {

/// How one part of a set (the problems or the key) is laid out. Lengths are in line heights of
/// the sheet type, so every edition places the same lines on the same rows.
struct PartShape {
  double pitch = 1;       // rows at least this many line heights apart
  int columns = 1;        // columns side by side, each an equal share of the width
  int sheetsPerPage = 0;  // worksheet pages on a printed page at most; 0: as many as fit
  bool spread = false;    // the rows spread evenly down the page, for room to write

  friend bool operator==(const PartShape&, const PartShape&) = default;
};

/// The problems' shape or the key's, in the standard or the roomy layout.
[[nodiscard]] PartShape ShapeOf(bool answers, bool roomy) noexcept;

/// Where a block, or the part of it that fits, lands on a printed page.
struct PlacedBlock {
  std::size_t block = 0;
  std::size_t firstLine = 0;  // of the block; above 0 when a tall block continues
  std::size_t lineCount = 0;
  int row = 0;     // the column's row of its first line
  int column = 0;  // from 0, left to right
};

/// Blocks placed on printed pages in order.
struct PagePlan {
  std::vector<std::vector<PlacedBlock>> pages;
  int rowsUsed = 0;  // the most rows any column uses, gaps included
};

/// Places whole blocks down the columns of pages of `rowsPerColumn` rows, one empty row between
/// two blocks in a column, at most `shape.sheetsPerPage` blocks on a page; only a block taller
/// than a column is continued in the next. Every line lands once.
[[nodiscard]] PagePlan PlanPages(const std::vector<TextBlock>& blocks, int rowsPerColumn,
                                 const PartShape& shape = {});

/// A part planned for pages with room for `roomLines` line heights below the running header.
struct PartPlan {
  PagePlan plan;
  double pitch = 1;  // line heights from one row's top to the next
  int columns = 1;
};

[[nodiscard]] PartPlan PlanPart(const std::vector<TextBlock>& blocks, const PartShape& shape,
                                double roomLines);

}  // namespace tessorin::paper
