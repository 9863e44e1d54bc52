/*
 * Formats shares, problem places, kinds and marking dates into the words the window and the report
 * show, so both read the same.
 */
#include "figure_words.h"

#include <algorithm>
#include <cmath>

namespace tessorin::marks {

QString PercentText(const Share& share) {
  // lround rounds halves away from zero: 1 wrong of 8 is 12.5, which gives 13%.
  return QStringLiteral("%1%").arg(std::lround(share.Fraction() * 100));
}

QString ProblemPlaceText(const HardProblem& problem, bool severalRuns) {
  const QString place = QStringLiteral("第 %1 页 第 %2 题").arg(problem.page).arg(problem.position);
  // Page and position repeat across runs, so the seed tells them apart only when several runs are
  // mixed.
  return severalRuns ? QStringLiteral("%1（题目编号 %2）").arg(place).arg(problem.run.seed) : place;
}

QString WrongCountText(const Share& share) {
  return QStringLiteral("%1 / %2 人").arg(share.wrong).arg(share.answered);
}

QString KindText(ProblemKind kind) {
  const std::string_view name = KindName(kind);
  return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

bool SeveralRuns(const std::vector<PageMark>& marks) {
  // any_of never calls the lambda on an empty vector, so front() is reached only when there is a
  // mark.
  return std::any_of(marks.begin(), marks.end(),
                     [&](const PageMark& mark) { return mark.run != marks.front().run; });
}

QString MarkedDaysText(const std::vector<PageMark>& marks) {
  if (marks.empty()) {
    return {};
  }
  // The marked strings are compared as text, and the smallest and largest give the span.
  const auto [first, last] = std::minmax_element(
      marks.begin(), marks.end(),
      [](const PageMark& a, const PageMark& b) { return a.marked < b.marked; });
  // Only the first ten characters are kept, so marks made at different times with the same prefix
  // show as one day.
  const QString from = QString::fromStdString(first->marked.substr(0, 10));
  const QString to = QString::fromStdString(last->marked.substr(0, 10));
  return from == to ? from : QStringLiteral("%1 至 %2").arg(from, to);
}

}  // namespace tessorin::marks
