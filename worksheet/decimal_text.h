#pragma once

#include <cstdint>
#include <string>

namespace tessorin {

/// Appends the plain decimal digits of a non-negative number: no sign, grouping or padding.
void AppendDecimal(std::u16string& out, std::int32_t number);

/// The plain decimal digits of a non-negative number.
[[nodiscard]] std::u16string DecimalText(std::int32_t number);

}  // namespace tessorin
