#pragma once

#include <array>
#include <cstdint>

namespace tessorin {

/// The five kinds of problem a worksheet page holds, in the order a page first shows them.
enum class ProblemKind : std::uint8_t {
  TensProduct,        // 整十数乘整十数: 300×70
  LongProduct,        // 三位数乘两位数: 456×27
  ShortQuotient,      // 一位商除法: 376÷47
  LongQuotient,       // 两位商除法: 578÷34
  RemainderQuotient,  // 有余数的除法: 937÷41=(    )…(   )
};

inline constexpr int kKindCount = 5;
inline constexpr std::array<ProblemKind, kKindCount> kAllKinds = {
    ProblemKind::TensProduct, ProblemKind::LongProduct, ProblemKind::ShortQuotient,
    ProblemKind::LongQuotient, ProblemKind::RemainderQuotient};

/// The kinds of a page's six groups of five problems, top to bottom. A group of the first four
/// kinds is a row of five cells of 13; a group of divisions with remainder is a row of three and
/// a row of two cells of 25. The page's closing row of four (one each of the last four kinds)
/// follows the groups whatever they hold.
using PageGroups = std::array<ProblemKind, 6>;

/// The groups of every normal page: tens, two of long products, then one of each division.
inline constexpr PageGroups kNormalGroups = {
    ProblemKind::TensProduct,   ProblemKind::LongProduct,  ProblemKind::LongProduct,
    ProblemKind::ShortQuotient, ProblemKind::LongQuotient, ProblemKind::RemainderQuotient};

}  // namespace tessorin
