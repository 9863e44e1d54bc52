#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Every number below 1000 as four units: "7   ", "42  ", "123 ", and also zero-padded,
// "007 ": one eight-byte copy writes either, with spaces after the digits.
struct Quads {
  std::array<char16_t, 4000> plain{};
  std::array<char16_t, 4000> padded{};
  std::array<std::uint8_t, 1000> digits{};
};

inline constexpr Quads kQuads = [] {
  Quads quads;
  quads.plain.fill(u' ');
  quads.padded.fill(u' ');
  for (std::size_t i = 0; i < 1000; ++i) {
    const std::size_t count = i < 10 ? 1 : i < 100 ? 2 : 3;
    quads.digits[i] = static_cast<std::uint8_t>(count);
    const char16_t all[3] = {static_cast<char16_t>(u'0' + i / 100),
                             static_cast<char16_t>(u'0' + i / 10 % 10),
                             static_cast<char16_t>(u'0' + i % 10)};
    for (std::size_t d = 0; d < 3; ++d) {
      quads.padded[4 * i + d] = all[d];
      if (d < count) {
        quads.plain[4 * i + d] = all[3 - count + d];
      }
    }
  }
  return quads;
}();

inline void CopyQuad(char16_t* out, const char16_t* quad) noexcept {
  std::memcpy(out, quad, 4 * sizeof(char16_t));
}

}  // namespace decimal_detail

/// Writes the plain decimal digits of a non-negative number at `out` (at most ten units: no
/// sign, grouping or padding) and returns the end of what it wrote.
char16_t* WriteDecimal(char16_t* out, std::int32_t number) noexcept;

/// DecimalDigits for a number below 100000, from the table.
[[nodiscard]] inline std::size_t ShortDecimalDigits(std::uint32_t value) noexcept {
  using decimal_detail::kQuads;
  return value < 1000 ? kQuads.digits[value] : 3 + kQuads.digits[value / 1000];
}

/// Units a WritePaddedDecimal may write past the digits it returns the end of.
inline constexpr std::size_t kDecimalPadding = 3;

/// The same digits for a number below 100000, written a table entry at a time: up to
/// kDecimalPadding spaces follow them, so there must be room for those too. Returns the end of
/// the digits.
inline char16_t* WritePaddedDecimal(char16_t* out, std::uint32_t value) noexcept {
  using decimal_detail::CopyQuad;
  using decimal_detail::kQuads;
  if (value < 1000) {
    CopyQuad(out, kQuads.plain.data() + 4 * value);
    return out + kQuads.digits[value];
  }
  const std::uint32_t high = value / 1000;  // 1 to 99
  const std::uint32_t low = value % 1000;
  CopyQuad(out, kQuads.plain.data() + 4 * high);
  out += kQuads.digits[high];
  CopyQuad(out, kQuads.padded.data() + 4 * low);
  return out + 3;
}

}  // namespace tessorin
