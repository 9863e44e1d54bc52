/*
 * Maps positions on a worksheet page to problem kinds and counts each kind. This covers normal
 * pages, laid out as fixed groups, and aimed pages, whose six groups of five are drawn from
 * weights. It also gives each kind's teacher-facing name and file key.
 */
#include "problem_kinds.h"

namespace tessorin::marks {

ProblemKind KindAt(int position) noexcept {
  // The checks run in order, so each upper bound alone picks its group. Past 30, position - 30
  // maps positions 31 to 34 onto the kinds with values 1 to 4.
  if (position <= 5) {
    return ProblemKind::TensProduct;
  }
  if (position <= 15) {
    return ProblemKind::LongProduct;
  }
  if (position <= 20) {
    return ProblemKind::ShortQuotient;
  }
  if (position <= 25) {
    return ProblemKind::LongQuotient;
  }
  if (position <= 30) {
    return ProblemKind::RemainderQuotient;
  }
  // The last row holds one each of the last four kinds, in their order.
  return static_cast<ProblemKind>(position - 30);
}

ProblemKind KindAt(int position, const PageGroups& groups) noexcept {
  if (position >= 1 && position <= 30) {
    // (position - 1) / 5 picks the group: position 12 reads groups[2].
    return groups[static_cast<std::size_t>((position - 1) / 5)];
  }
  return KindAt(position);
}

int ProblemsOfKind(ProblemKind kind, const PageGroups& groups) noexcept {
  // The closing row holds one of each kind but the first.
  int count = kind == ProblemKind::TensProduct ? 0 : 1;
  // A kind that fills two groups counts 5 + 5 + 1 = 11.
  for (const ProblemKind group : groups) {
    count += group == kind ? 5 : 0;
  }
  return count;
}

PageGroups GroupsOfPage(std::uint32_t seed, std::uint64_t set,
                        const std::optional<KindWeights>& aim, int page) {
  if (!aim || page < 1 || page > kPagesPerSet) {
    return kNormalGroups;
  }
  // Each call draws all of the set's pages from seed, set and weights, and keeps one of them, with
  // page 1 at index 0.
  return DrawSetGroups(seed, set, *aim)[static_cast<std::size_t>(page - 1)];
}

int ProblemsOfKind(ProblemKind kind) noexcept {
  return kind == ProblemKind::TensProduct ? 5 : kind == ProblemKind::LongProduct ? 11 : 6;
}

std::string_view KindName(ProblemKind kind) noexcept {
  switch (kind) {
    case ProblemKind::TensProduct:
      return "整十数乘整十数";
    case ProblemKind::LongProduct:
      return "三位数乘两位数";
    case ProblemKind::ShortQuotient:
      return "一位商除法";
    case ProblemKind::LongQuotient:
      return "两位商除法";
    case ProblemKind::RemainderQuotient:
      return "有余数的除法";
  }
  // A value outside the five kinds yields an empty view.
  return {};
}

std::string_view KindKey(ProblemKind kind) noexcept {
  switch (kind) {
    case ProblemKind::TensProduct:
      return "tens-product";
    case ProblemKind::LongProduct:
      return "long-product";
    case ProblemKind::ShortQuotient:
      return "short-quotient";
    case ProblemKind::LongQuotient:
      return "long-quotient";
    case ProblemKind::RemainderQuotient:
      return "remainder-quotient";
  }
  return {};
}

}  // namespace tessorin::marks
