#include "decimal_text.h"

#include <array>

namespace tessorin {
namespace {

// "00" to "99", so each division by 100 yields two digits, as std::to_chars does for char.
constexpr auto kDigitPairs = [] {
  std::array<char16_t, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char16_t>(u'0' + i / 10);
    pairs[2 * i + 1] = static_cast<char16_t>(u'0' + i % 10);
  }
  return pairs;
}();

std::size_t DigitCount(std::uint32_t value) {
  std::size_t count = 1;
  for (std::uint64_t bound = 10; value >= bound; bound *= 10) {
    ++count;
  }
  return count;
}

}  // namespace

// Straight into UTF-16: std::to_chars writes only char, and widening its output afterwards
// cost as much as all of a build's random draws.
char16_t* WriteDecimal(char16_t* out, std::int32_t number) noexcept {
  auto rest = static_cast<std::uint32_t>(number);
  char16_t* const end = out + DigitCount(rest);
  char16_t* digit = end;
  for (; rest >= 100; rest /= 100) {
    const std::size_t pair = 2 * (rest % 100);
    *--digit = kDigitPairs[pair + 1];
    *--digit = kDigitPairs[pair];
  }
  if (rest >= 10) {
    *--digit = kDigitPairs[2 * rest + 1];
    *--digit = kDigitPairs[2 * rest];
  } else {
    *--digit = static_cast<char16_t>(u'0' + rest);
  }
  return end;
}

}  // namespace tessorin
