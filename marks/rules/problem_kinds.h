#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tessorin::marks {

/// The five kinds of problem every worksheet page holds, in the order the page first shows them.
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

/// Problems on one worksheet page, numbered 1 to 34 in reading order: row by row, left to right.
inline constexpr int kProblemsPerPage = 34;
/// Worksheet pages of one set, numbered 1 to 40.
inline constexpr int kPagesPerSet = 40;

/// The kind of the problem at `position` (1 to 34) of any page: the groups of five, ten, five,
/// five and five, then one each of the last four kinds.
[[nodiscard]] ProblemKind KindAt(int position) noexcept;

/// How many of a page's 34 problems are of `kind`: 5, 11, 6, 6 and 6.
[[nodiscard]] int ProblemsOfKind(ProblemKind kind) noexcept;

/// The kind's name as a teacher says it, in UTF-8 (整十数乘整十数 …).
[[nodiscard]] std::string_view KindName(ProblemKind kind) noexcept;

/// The short key the marks files and the web page use for the kind ("tens", "long-product" …).
[[nodiscard]] std::string_view KindKey(ProblemKind kind) noexcept;

}  // namespace tessorin::marks
