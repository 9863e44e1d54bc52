#pragma once

#include <optional>
#include <string>
#include <vector>

#include "class_figures.h"
#include "page_mark.h"
#include "worksheet/aimed_groups.h"

namespace tessorin::marks {

/// How many of a pupil's latest pages handed in aim their next set.
inline constexpr std::size_t kRecentPages = 10;

/// The weights a share wrong by kind gives: every kind the floor, and the rest of the thousand
/// shared among the kinds in proportion to their share wrong. A kind never answered keeps its
/// normal weight. Nothing when no answer was wrong: then the set is a normal one.
[[nodiscard]] std::optional<KindWeights> WeightsOfShares(const KindShares& shares);

/// What a set is aimed by, from marks.
struct MarksAim {
  KindWeights weights{};
  std::string lastMarked;  // when the latest of the marks used was made, as PageMark holds it
};

/// The aim of one pupil's marks (any runs, any order): their kRecentPages latest pages handed
/// in. Nothing when those show no error, or there are none.
[[nodiscard]] std::optional<MarksAim> PupilAim(const std::vector<PageMark>& marks);

/// The aim of a class's marks, for one set for the whole class: each pupil's (by name)
/// kRecentPages latest pages handed in, taken together.
[[nodiscard]] std::optional<MarksAim> ClassAim(const std::vector<PageMark>& marks);

/// The marks of the pupil named `name` (UTF-8, as the marks hold it) among `marks`.
[[nodiscard]] std::vector<PageMark> MarksOf(const std::vector<PageMark>& marks,
                                            const std::string& name);

}  // namespace tessorin::marks
