#pragma once

#include <cstdint>

namespace tessorin {

/// Writes the plain decimal digits of a non-negative number at `out` (at most ten units: no
/// sign, grouping or padding) and returns the end of what it wrote.
char16_t* WriteDecimal(char16_t* out, std::int32_t number) noexcept;

}  // namespace tessorin
