#pragma once

#include <string>

namespace tessorin::roster {

/// A number as a teacher sees it: whole numbers as their digits (a student number), others in
/// their shortest form; NaN and infinities as "NaN" and "inf", which the caller marks.
[[nodiscard]] std::u16string NumberText(double value);

}  // namespace tessorin::roster
