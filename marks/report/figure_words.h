#pragma once

#include <QString>
#include <vector>

#include "marks/rules/class_figures.h"

// The figures' words, the same in the window and on the report.
namespace tessorin::marks {

/// A share as a whole percentage: 12%.
[[nodiscard]] QString PercentText(const Share& share);

/// Where a problem was: 第 5 页 第 12 题, with its 题目编号 when the class had several runs.
[[nodiscard]] QString ProblemPlaceText(const HardProblem& problem, bool severalRuns);

/// How many got it wrong: 25 / 38 人.
[[nodiscard]] QString WrongCountText(const Share& share);

/// The kind's name, as KindName says it.
[[nodiscard]] QString KindText(ProblemKind kind);

/// Whether the marks come from more than one run.
[[nodiscard]] bool SeveralRuns(const std::vector<PageMark>& marks);

/// The days the marks were made: 2026-09-01 至 2026-12-14, or one day; empty for none.
[[nodiscard]] QString MarkedDaysText(const std::vector<PageMark>& marks);

}  // namespace tessorin::marks
