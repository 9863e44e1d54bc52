#pragma once

#include <QChart>
#include <memory>
#include <string>
#include <vector>

#include "marks/rules/class_figures.h"

// The charts of a class's figures, built the same for the window and the report. Every value is
// a share of FiguresOf or KindsOnPage in percent, 0 to 100; nothing is counted here.
namespace tessorin::marks {

/// The share wrong of each kind, a bar each, the kinds named as teachers say them.
[[nodiscard]] std::unique_ptr<QChart> KindChart(const ClassFigures& figures);

/// One pupil's small line: the share wrong on each page handed in, titled with the name and
/// the share over all of them. The same scale for every pupil, so lines compare at a glance.
[[nodiscard]] std::unique_ptr<QChart> PupilLineChart(const PupilLine& line);

/// One pupil's kinds over the pages they handed in: a line per kind.
[[nodiscard]] std::unique_ptr<QChart> PupilKindsChart(const std::vector<KindShares>& pages,
                                                      const QString& title);

/// Each page one pupil handed in, as KindsOnPage shares it, in the order of `marks`.
[[nodiscard]] std::vector<KindShares> PupilPages(const std::vector<PageMark>& marks, int pupil,
                                                 const std::string& name);

}  // namespace tessorin::marks
