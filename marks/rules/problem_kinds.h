#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "worksheet/aimed_groups.h"

#include "worksheet/problem_kind.h"

namespace tessorin::marks {

// The kinds are the generator core's own, named here as the marks name them.
using tessorin::kAllKinds;
using tessorin::kKindCount;
using tessorin::ProblemKind;

/// Problems on one worksheet page, numbered 1 to 34 in reading order: row by row, left to right.
inline constexpr int kProblemsPerPage = 34;
/// Worksheet pages of one set, numbered 1 to 40.
inline constexpr int kPagesPerSet = 40;

/// The kind of the problem at `position` (1 to 34) of any page: the groups of five, ten, five,
/// five and five, then one each of the last four kinds.
[[nodiscard]] ProblemKind KindAt(int position) noexcept;

/// How many of a page's 34 problems are of `kind`: 5, 11, 6, 6 and 6.
[[nodiscard]] int ProblemsOfKind(ProblemKind kind) noexcept;

/// The kind at `position` of a page whose six groups of five hold `groups`: the groups' own
/// five each, then the closing row's one each of the last four kinds.
[[nodiscard]] ProblemKind KindAt(int position, const PageGroups& groups) noexcept;

/// How many of the 34 problems of a page of `groups` are of `kind`.
[[nodiscard]] int ProblemsOfKind(ProblemKind kind, const PageGroups& groups) noexcept;

/// The groups of worksheet page `page` (1 to 40) of set `set` of `seed`: a normal page's, or,
/// for a set aimed by `aim`, those its weights drew.
[[nodiscard]] PageGroups GroupsOfPage(std::uint32_t seed, std::uint64_t set,
                                      const std::optional<KindWeights>& aim, int page);

/// The kind's name as a teacher says it, in UTF-8 (整十数乘整十数 …).
[[nodiscard]] std::string_view KindName(ProblemKind kind) noexcept;

/// The short key the marks files and the web page use for the kind ("tens", "long-product" …).
[[nodiscard]] std::string_view KindKey(ProblemKind kind) noexcept;

}  // namespace tessorin::marks
