#include "number_text.h"

#include <cmath>
#include <cstdio>

namespace tessorin::roster {

std::u16string NumberText(double value) {
  std::string text;
  if (std::isnan(value)) {
    text = "NaN";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else if (value == std::floor(value) && std::fabs(value) < 1e15) {
    text = std::to_string(static_cast<long long>(value));
  } else {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    text = buffer;
  }
  return {text.begin(), text.end()};
}

}  // namespace tessorin::roster
