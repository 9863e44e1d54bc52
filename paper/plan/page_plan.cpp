#include "page_plan.h"

#include <algorithm>
#include <cmath>

namespace tessorin::paper {
namespace {

constexpr double kProblemPitch = 1.9;  // at least this many lines apart: room to write answers
constexpr double kAnswerPitch = 1.3;

}  // namespace

PartShape ShapeOf(bool answers, bool roomy) noexcept {
  if (answers) {
    return {kAnswerPitch, roomy ? 2 : 1, 0, false};
  }
  return {kProblemPitch, 1, roomy ? 1 : 0, true};
}

PagePlan PlanPages(const std::vector<TextBlock>& blocks, int rowsPerColumn,
                   const PartShape& shape) {
  rowsPerColumn = std::max(rowsPerColumn, 1);
  const int columns = std::max(shape.columns, 1);
  PagePlan plan;
  int column = columns - 1;   // no page yet: as if the last one were full
  int used = rowsPerColumn;   // rows of the current column
  int sheetsOnPage = 0;
  const auto nextColumn = [&] {
    if (++column < columns) {
      used = 0;
      return;
    }
    plan.pages.emplace_back();
    column = 0;
    used = 0;
    sheetsOnPage = 0;
  };
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto lines = static_cast<int>(blocks[b].size());
    if (shape.sheetsPerPage > 0 && sheetsOnPage >= shape.sheetsPerPage) {
      column = columns - 1;
      used = rowsPerColumn;
    } else if (used > 0 && used + 1 + lines > rowsPerColumn) {
      used = rowsPerColumn;
    }
    for (int first = 0; first < lines;) {
      if (used >= rowsPerColumn) {
        nextColumn();
      }
      if (first == 0) {
        ++sheetsOnPage;
      }
      const int row = used == 0 ? 0 : used + 1;
      const int count = std::min(lines - first, rowsPerColumn - row);
      plan.pages.back().push_back({b, static_cast<std::size_t>(first),
                                   static_cast<std::size_t>(count), row, column});
      used = row + count;
      plan.rowsUsed = std::max(plan.rowsUsed, used);
      first += count;
    }
  }
  return plan;
}

PartPlan PlanPart(const std::vector<TextBlock>& blocks, const PartShape& shape,
                  double roomLines) {
  roomLines = std::max(roomLines, 1.0);
  const int rows = 1 + static_cast<int>(std::floor((roomLines - 1) / shape.pitch));
  PartPlan part{PlanPages(blocks, rows, shape), shape.pitch, std::max(shape.columns, 1)};
  if (shape.spread && part.plan.rowsUsed > 1) {
    part.pitch = (roomLines - 1) / (part.plan.rowsUsed - 1);
  }
  return part;
}

}  // namespace tessorin::paper
