/*
 * Writes decimal digits from back to front, two at a time, taken from a table of the pairs "00" to
 * "99".
 */
#include "decimal_text.h"

namespace tessorin {
namespace {

// "00" to "99": each division by 100 yields two digits.
constexpr auto kDigitPairs = [] {
  std::array<char16_t, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
    pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
  }
  return pairs;
}();

void Pair(char16_t* out, std::uint32_t pair) noexcept {
  out[0] = kDigitPairs[2 * pair];
  out[1] = kDigitPairs[2 * pair + 1];
}

}  // namespace

char16_t* WriteDecimal(char16_t* out, std::int32_t number) noexcept {
  auto value = static_cast<std::uint32_t>(number);
  char16_t* const end = out + DecimalDigits(value);
  char16_t* digit = end;
  // For example, 1234 has 4 digits: "34" goes in the last two units, which leaves 12, written as
  // the pair at the start. A value of 7 skips the loop and becomes one digit.
  for (; value >= 100; value /= 100) {
    digit -= 2;
    Pair(digit, value % 100);
  }
  if (value >= 10) {
    // This is the last write, so digit need not move.
    Pair(digit - 2, value);
  } else {
    *--digit = static_cast<char16_t>(u'0' + value);
  }
  return end;
}

}  // namespace tessorin
