#include "decimal_text.h"

namespace tessorin {

// Straight into UTF-16: std::to_chars writes only char, and widening its output afterwards
// cost as much as all of a build's random draws.
char16_t* WriteDecimal(char16_t* out, std::int32_t number) noexcept {
  const auto value = static_cast<std::uint32_t>(number);
  std::uint32_t length = 1;
  for (std::uint32_t rest = value; rest >= 10; rest /= 10) {
    ++length;
  }
  char16_t* const end = out + length;
  std::uint32_t rest = value;
  for (char16_t* digit = end; digit != out; rest /= 10) {
    *--digit = static_cast<char16_t>(u'0' + rest % 10);
  }
  return end;
}

}  // namespace tessorin
