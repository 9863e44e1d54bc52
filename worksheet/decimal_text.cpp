#include "decimal_text.h"

namespace tessorin {

char16_t* WriteLongDecimal(char16_t* out, std::uint32_t value) noexcept {
  char16_t* const end = out + DecimalDigits(value);
  char16_t* digit = end;
  for (; value >= 100; value /= 100) {
    digit -= 2;
    decimal_detail::Pair(digit, value % 100);
  }
  if (value >= 10) {
    decimal_detail::Pair(digit - 2, value);
  } else {
    *--digit = static_cast<char16_t>(u'0' + value);
  }
  return end;
}

}  // namespace tessorin
