/*
 * In one pass over the marks, FiguresOf adds up the class's kind counts, each pupil's line keyed
 * by number and name, and how often each place on a normal page was wrong. It then sorts pupils
 * and hard problems by share. KindsOnPage rebuilds a page's groups from its seed, set, aim and
 * page number, so it can count each kind on the page and map every wrong position to its kind.
 */
#include "class_figures.h"

#include <algorithm>
#include <map>

namespace tessorin::marks {

KindShares KindsOnPage(const PageMark& mark) {
  KindShares shares{};
  if (mark.absent) {
    return shares;
  }
  const PageGroups groups = GroupsOfPage(mark.run.seed, mark.set, mark.aim, mark.page);
  for (const ProblemKind kind : kAllKinds) {
    shares[static_cast<std::size_t>(kind)].answered = ProblemsOfKind(kind, groups);
  }
  for (const int position : mark.wrong) {
    // Wrong positions are mapped through the same groups that gave the answered counts.
    ++shares[static_cast<std::size_t>(KindAt(position, groups))].wrong;
  }
  return shares;
}

ClassFigures FiguresOf(const std::vector<PageMark>& marks, std::size_t hardestShown) {
  ClassFigures figures;
  std::map<std::pair<int, std::string>, PupilLine> lines;
  struct ProblemPlace {
    RunKey run;
    int page;
    int position;
    std::strong_ordering operator<=>(const ProblemPlace&) const = default;
  };
  std::map<ProblemPlace, int> wrongAt;
  std::map<std::pair<RunKey, int>, int> handedIn;
  for (const PageMark& mark : marks) {
    // A line is created even for a pupil who was only ever absent: their overall share is 0/0,
    // which gives a fraction of 0.
    PupilLine& line = lines[{mark.pupil, mark.name}];
    line.pupil = mark.pupil;
    line.name = mark.name;
    if (mark.absent) {
      ++line.absent;
      continue;
    }
    ++figures.pagesMarked;
    // A problem's place names the same kind for every pupil only on normal pages.
    if (!mark.aim) {
      // Aimed pages are left out of both handedIn and wrongAt, so their shares come only from
      // normal pages.
      ++handedIn[{mark.run, mark.page}];
    }
    const KindShares page = KindsOnPage(mark);
    for (std::size_t k = 0; k < page.size(); ++k) {
      figures.kinds[k].wrong += page[k].wrong;
      figures.kinds[k].answered += page[k].answered;
      line.kinds[k].wrong += page[k].wrong;
      line.kinds[k].answered += page[k].answered;
    }
    const int wrong = static_cast<int>(mark.wrong.size());
    line.overall.wrong += wrong;
    // Each page counts kProblemsPerPage answered, so a page with 3 wrong adds 3/kProblemsPerPage
    // to `pages`.
    line.overall.answered += kProblemsPerPage;
    line.pages.push_back(double(wrong) / kProblemsPerPage);
    for (const int position : mark.wrong) {
      if (!mark.aim) {
        ++wrongAt[{mark.run, mark.page, position}];
      }
    }
  }
  // The map yields lines by number, then name, and that order stays among equal shares.
  for (auto& [place, line] : lines) {
    figures.pupils.push_back(std::move(line));
  }
  // The weakest first; equal shares keep the list's order.
  std::stable_sort(figures.pupils.begin(), figures.pupils.end(),
                   [](const PupilLine& a, const PupilLine& b) {
                     return a.overall.Fraction() > b.overall.Fraction();
                   });
  for (const auto& [place, wrong] : wrongAt) {
    const int pupils = handedIn[{place.run, place.page}];
    // Strictly more than half: 5 wrong of 10 is left out, while 6 of 10 is kept.
    if (2 * wrong > pupils) {
      figures.hardest.push_back({place.run, place.page, place.position, {wrong, pupils}});
    }
  }
  std::stable_sort(figures.hardest.begin(), figures.hardest.end(),
                   [](const HardProblem& a, const HardProblem& b) {
                     return a.share.Fraction() > b.share.Fraction();
                   });
  // The list is cut only after sorting, so the problems kept are those with the largest shares.
  if (figures.hardest.size() > hardestShown) {
    figures.hardest.resize(hardestShown);
  }
  return figures;
}

}  // namespace tessorin::marks
