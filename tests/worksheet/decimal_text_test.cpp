#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "support/sheet_text.h"
#include "worksheet/decimal_text.h"

namespace tessorin {
namespace {

std::u16string Written(std::int32_t number) {
  std::array<char16_t, 10> units{};
  return {units.data(), WriteDecimal(units.data(), number)};
}

TEST(WriteDecimal, WritesPlainDigitsAtEveryLengthBoundary) {
  std::vector<std::int32_t> numbers = {0, 1, 7, 8, 16, 2147483647};
  for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
    numbers.push_back(static_cast<std::int32_t>(power - 1));
    numbers.push_back(static_cast<std::int32_t>(power));
  }
  for (const std::int32_t number : numbers) {
    EXPECT_EQ(Written(number), testing::Digits(number)) << number;
  }
}

}  // namespace
}  // namespace tessorin
