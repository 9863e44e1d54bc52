#pragma once

// The draws' hot path, inlined into the generators that make thousands of draws a build. The
// public NextUniform and RandomBetween are these same functions, out of line.

#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "block_twister.h"

namespace tessorin::draws_inline {

/// The program's one generator.
extern BlockTwister engine;
/// The innermost ScopedUniformSource's function, or null while the engine serves.
extern std::function<float()>* activeSource;

[[nodiscard]] inline float NextUniform() {
  if (activeSource != nullptr) [[unlikely]] {
    return (*activeSource)();
  }
  // The top 24 bits fill a float's significand exactly, so the value is always below 1;
  // std::generate_canonical may round up to 1.0 on some standard libraries.
  constexpr float kScale = 1.0F / 16777216.0F;  // 2^-24
  return static_cast<float>(engine() >> 8) * kScale;
}

[[nodiscard]] inline std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi) {
  const float r = NextUniform();
  std::int32_t span = 0;
  if (__builtin_sub_overflow(hi, lo, &span)) [[unlikely]] {
    throw std::overflow_error("RandomBetween: hi - lo does not fit in 32 bits");
  }
  // Double precision keeps every r * span + lo in use on the same side of each halfway point
  // as the exact value; single precision would not.
  const double x = static_cast<double>(r) * span + lo;
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4 (std::round would not).
  // std::lrint rounds as std::nearbyint does in the default mode, in one instruction.
  return static_cast<std::int32_t>(std::lrint(x));
}

}  // namespace tessorin::draws_inline
