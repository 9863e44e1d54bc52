#include "page_plan.h"

#include <algorithm>

namespace tessorin::paper {

std::vector<QStringList> TextBlocks(const std::u16string& text) {
  std::vector<QStringList> blocks;
  QStringList block;
  const auto endLine = [&](std::size_t from, std::size_t to) {
    if (to > from) {
      block << QString::fromUtf16(text.data() + from, static_cast<qsizetype>(to - from));
    } else if (!block.isEmpty()) {
      blocks.push_back(std::move(block));
      block.clear();
    }
  };
  std::size_t start = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit == u'\r' || unit == u'\n' || unit == u'\u2028' || unit == u'\u2029') {
      endLine(start, at);
      if (unit == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
        ++at;
      }
      start = at + 1;
    }
  }
  endLine(start, text.size());
  endLine(0, 0);
  return blocks;
}

PagePlan PlanPages(const std::vector<QStringList>& blocks, int rowsPerPage) {
  rowsPerPage = std::max(rowsPerPage, 1);
  PagePlan plan;
  int used = rowsPerPage;  // no page yet: as if the last one were full
  const auto newPage = [&] {
    plan.pages.emplace_back();
    used = 0;
  };
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const auto lines = static_cast<int>(blocks[b].size());
    if (used > 0 && used + 1 + lines > rowsPerPage) {
      used = rowsPerPage;
    }
    for (int first = 0; first < lines;) {
      if (used >= rowsPerPage) {
        newPage();
      }
      const int row = used == 0 ? 0 : used + 1;
      const int count = std::min(lines - first, rowsPerPage - row);
      plan.pages.back().push_back({b, first, count, row});
      used = row + count;
      plan.rowsUsed = std::max(plan.rowsUsed, used);
      first += count;
    }
  }
  return plan;
}

}  // namespace tessorin::paper
