#pragma once

#include <array>
#include <string>
#include <vector>

#include "page_mark.h"
#include "problem_kinds.h"

namespace tessorin::marks {

/// Wrong answers out of problems answered.
struct Share {
  int wrong = 0;
  int answered = 0;
  [[nodiscard]] double Fraction() const { return answered == 0 ? 0.0 : double(wrong) / answered; }
  bool operator==(const Share&) const = default;
};

/// A share for each of the five kinds, in kAllKinds' order.
using KindShares = std::array<Share, kKindCount>;

/// One pupil's line: their share wrong on each page handed in, in the order given.
struct PupilLine {
  int pupil = 0;
  std::string name;
  std::vector<double> pages;  // share wrong, 0 to 1, on each page handed in
  Share overall;
  KindShares kinds{};
  int absent = 0;  // pages recorded as not handed in
};

/// A problem most of the class got wrong: its run, page and position, and how many pupils.
struct HardProblem {
  RunKey run;
  int page = 0;
  int position = 0;
  Share share;  // pupils who got it wrong, out of those who handed the page in
};

/// What the class's marks show, as the window and the report draw it.
struct ClassFigures {
  KindShares kinds{};
  std::vector<PupilLine> pupils;  // the weakest first: the largest share wrong
  std::vector<HardProblem> hardest;  // more than half wrong, the most wrong first; normal pages
                                     // only, where a place holds the same kind for everyone
  int pagesMarked = 0;
};

/// The figures of `marks`, all of one class, in the order their pages were set (a run's pages in
/// order, runs by date): each pupil's line follows that order.
[[nodiscard]] ClassFigures FiguresOf(const std::vector<PageMark>& marks,
                                     std::size_t hardestShown = 10);

/// Each kind's share on one page: how a pupil's kinds are plotted over time.
[[nodiscard]] KindShares KindsOnPage(const PageMark& mark);

}  // namespace tessorin::marks
