#include "page_problems.h"

#include <vector>

#include "problem_kinds.h"

namespace tessorin::marks {
namespace {

// The rows of a page of `groups`, each cell's width in code units: the problems' cells, then the
// key's. A group of five is one row of cells of 13, or, for divisions with remainder, rows of
// three and two cells of 25; the closing row holds one each of the last four kinds.
struct RowCells {
  std::vector<int> problems;
  std::vector<int> answers;
};
std::vector<RowCells> Rows(const PageGroups& groups) {
  std::vector<RowCells> rows;
  for (const ProblemKind kind : groups) {
    if (kind == ProblemKind::RemainderQuotient) {
      rows.push_back({{25, 25, 25}, {11, 11, 11}});
      rows.push_back({{25, 25}, {11, 11}});
    } else {
      rows.push_back({{13, 13, 13, 13, 13}, {8, 8, 8, 8, 8}});
    }
  }
  rows.push_back({{13, 13, 13, 20}, {8, 8, 8, 11}});
  return rows;
}

// The non-empty lines of the block (page) `page` of a built text, its blocks parted by empty
// lines; empty when there is no such page.
std::vector<std::u16string_view> PageLines(std::u16string_view text, int page) {
  std::vector<std::u16string_view> lines;
  int block = 0;
  bool inBlock = false;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) {
      end = text.size();
    }
    std::u16string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') {
      line.remove_suffix(1);
    }
    if (line.empty()) {
      if (inBlock && block == page) {
        return lines;
      }
      inBlock = false;
    } else {
      if (!inBlock) {
        ++block;
        inBlock = true;
      }
      if (block == page) {
        lines.push_back(line);
      }
    }
    start = end + 1;
  }
  return lines;
}

std::u16string Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() == u' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == u' ') {
    text.remove_suffix(1);
  }
  return std::u16string(text);
}

// A row's cells, or nothing when the row is shorter than its cells.
bool Cells(std::u16string_view row, const std::vector<int>& widths,
           std::vector<std::u16string>& cells) {
  std::size_t at = 0;
  for (const int width : widths) {
    if (at >= row.size()) {
      return false;
    }
    cells.push_back(Trimmed(row.substr(at, static_cast<std::size_t>(width))));
    at += static_cast<std::size_t>(width);
  }
  return true;
}

}  // namespace

std::vector<PageProblem> PageProblems(std::u16string_view problemsText,
                                      std::u16string_view answersText, int page,
                                      const PageGroups& groups) {
  const std::vector<std::u16string_view> problemLines = PageLines(problemsText, page);
  const std::vector<std::u16string_view> answerLines = PageLines(answersText, page);
  const std::vector<RowCells> rows = Rows(groups);
  if (problemLines.size() != rows.size() + 1 || answerLines.size() != rows.size() + 1) {
    return {};
  }
  std::vector<std::u16string> problems;
  std::vector<std::u16string> answers;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!Cells(problemLines[row + 1], rows[row].problems, problems) ||
        !Cells(answerLines[row + 1], rows[row].answers, answers)) {
      return {};
    }
  }
  std::vector<PageProblem> shown;
  shown.reserve(kProblemsPerPage);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    // The key spaces a quotient and its remainder apart in their cells: 22…35 reads as one.
    std::u16string answer;
    for (const char16_t unit : answers[i]) {
      if (unit != u' ') {
        answer += unit;
      }
    }
    shown.push_back({std::move(problems[i]), std::move(answer)});
  }
  return shown;
}

std::u16string PageHeaderLine(std::u16string_view problemsText, int page) {
  const std::vector<std::u16string_view> lines = PageLines(problemsText, page);
  return lines.empty() ? std::u16string() : Trimmed(lines.front());
}

}  // namespace tessorin::marks
