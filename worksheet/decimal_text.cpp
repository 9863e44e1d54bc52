#include "decimal_text.h"

#include <array>
#include <charconv>

namespace tessorin {

void AppendDecimal(std::u16string& out, std::int32_t number) {
  std::array<char, 12> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  static_cast<void>(error);  // twelve chars hold any 32-bit number
  out.append(digits.data(), end);
}

std::u16string DecimalText(std::int32_t number) {
  std::u16string text;
  AppendDecimal(text, number);
  return text;
}

}  // namespace tessorin
