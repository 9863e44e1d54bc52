#pragma once

#include <QStringList>
#include <string>
#include <vector>

namespace tessorin::paper {

/// A built text's lines in blocks: the runs of non-empty lines between its empty ones. Every
/// line break ends a line (CR LF, a lone CR or LF, U+2028, U+2029), so nothing a text holds can
/// merge two lines or drop one.
[[nodiscard]] std::vector<QStringList> TextBlocks(const std::u16string& text);

/// Where a block, or the part of it that fits, lands on a printed page.
struct PlacedBlock {
  std::size_t block = 0;
  qsizetype firstLine = 0;  // of the block; above 0 when a tall block continues
  qsizetype lineCount = 0;
  int row = 0;  // the page's row of its first line
};

/// Blocks placed on printed pages in order.
struct PagePlan {
  std::vector<std::vector<PlacedBlock>> pages;
  int rowsUsed = 0;  // the most rows any page uses, gaps included
};

/// Places whole blocks on pages of `rowsPerPage` rows, one empty row between two blocks on a
/// page; only a block taller than a page is continued on the next. Every line lands once.
[[nodiscard]] PagePlan PlanPages(const std::vector<QStringList>& blocks, int rowsPerPage);

}  // namespace tessorin::paper
