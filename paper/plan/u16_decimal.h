#pragma once

#include <cstdint>
#include <string>

namespace tessorin::paper {

/// A whole number in ASCII digits, as UTF-16.
[[nodiscard]] inline std::u16string U16Decimal(std::uint64_t value) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  return digits;
}

}  // namespace tessorin::paper
