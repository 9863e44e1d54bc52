#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessorin {

/// The most digits a 32-bit number has.
inline constexpr std::size_t kMaxDecimalDigits = 10;

/// How many decimal digits `value` has: 1 for 0 to 9, up to 10.
[[nodiscard]] constexpr std::size_t DecimalDigits(std::uint32_t value) noexcept {
  std::size_t count = 1;
  for (std::uint64_t bound = 10; value >= bound; bound *= 10) {
    ++count;
  }
  return count;
}

namespace decimal_detail {

// "00" to "99": each division by 100 yields two digits.
inline constexpr auto kDigitPairs = [] {
  std::array<char16_t, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
    pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
  }
  return pairs;
}();

inline char16_t* Pair(char16_t* out, std::uint32_t pair) noexcept {
  out[0] = kDigitPairs[2 * pair];
  out[1] = kDigitPairs[2 * pair + 1];
  return out + 2;
}

}  // namespace decimal_detail

/// Writes the plain decimal digits of a non-negative number at `out` (at most ten units: no
/// sign, grouping or padding) and returns the end of what it wrote.
char16_t* WriteLongDecimal(char16_t* out, std::uint32_t value) noexcept;

/// The same. Every number of a sheet is below 100000, and those take a few multiplications;
/// std::to_chars writes only char, and widening its output cost as much as all of a build's draws.
inline char16_t* WriteDecimal(char16_t* out, std::int32_t number) noexcept {
  using decimal_detail::Pair;
  const auto value = static_cast<std::uint32_t>(number);
  if (value < 100) {
    if (value < 10) {
      *out = static_cast<char16_t>(u'0' + value);
      return out + 1;
    }
    return Pair(out, value);
  }
  if (value < 10000) {
    if (value < 1000) {
      *out = static_cast<char16_t>(u'0' + value / 100);
      return Pair(out + 1, value % 100);
    }
    return Pair(Pair(out, value / 100), value % 100);
  }
  if (value < 100000) {
    *out = static_cast<char16_t>(u'0' + value / 10000);
    const std::uint32_t rest = value % 10000;
    return Pair(Pair(out + 1, rest / 100), rest % 100);
  }
  return WriteLongDecimal(out, value);
}

}  // namespace tessorin
