#pragma once

// The draws' hot path, inlined into the generators that make thousands of draws a build. The
// public NextUniform and RandomBetween are these same functions, out of line.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "block_twister.h"

namespace tessorin::draws_inline {

/// The uniform values of the engine's words, a whole block made at once.
class UniformBlock {
public:
  static constexpr std::size_t kSize = BlockTwister::kWords;

  float Next() {
    if (next_ == kSize) [[unlikely]] {
      return Refilled();
    }
    return values_[next_++];
  }
  /// The next `count` values without taking them, when the block still holds that many.
  [[nodiscard]] const float* Peek(std::size_t count) const noexcept {
    return count <= kSize - next_ ? values_.data() + next_ : nullptr;
  }
  /// Takes `count` values that Peek showed.
  void Skip(std::size_t count) noexcept { next_ += count; }
  /// Forgets the values not yet taken, after the engine was seeded again.
  void Restart() noexcept { next_ = kSize; }

  /// Puts the values not yet taken aside while scripted draws stand in, so that every draw
  /// takes the slow way, where the script is asked; returns what Resume needs.
  std::size_t Hold() noexcept {
    const std::size_t held = next_;
    next_ = kSize;
    return held;
  }
  void Resume(std::size_t held) noexcept { next_ = held; }

private:
  // Out of the way of the common case: the scripted source if one stands in, else a new block.
  float Refilled();
  void Fill() noexcept;

  alignas(64) std::array<float, kSize> values_{};
  std::size_t next_ = kSize;
};

/// The program's one generator, and its words as uniform values.
extern BlockTwister engine;
extern UniformBlock uniforms;
/// The innermost ScopedUniformSource's function, or null while the engine serves. While one
/// stands in, the block is held, so the common path needs no test for it.
extern std::function<float()>* activeSource;
/// How many times SeedRandom ran.
extern std::uint64_t seedings;

[[nodiscard]] inline float NextUniform() { return uniforms.Next(); }

/// The next `count` uniform values without taking them, when the engine serves them and its
/// block still holds that many; null otherwise (then draw them one by one).
[[nodiscard]] inline const float* PeekUniforms(std::size_t count) noexcept {
  return uniforms.Peek(count);
}

/// Takes `count` values that PeekUniforms showed.
inline void SkipUniforms(std::size_t count) noexcept { uniforms.Skip(count); }

/// What RandomBetween makes of the uniform value `r`, without drawing.
[[nodiscard]] inline std::int32_t Between(float r, std::int32_t lo, std::int32_t span) noexcept {
  // Double precision keeps every r * span + lo in use on the same side of each halfway point
  // as the exact value; single precision would not.
  const double x = static_cast<double>(r) * span + lo;
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4 (std::round would not).
  // std::lrint rounds as std::nearbyint does in the default mode, in one instruction.
  return static_cast<std::int32_t>(std::lrint(x));
}

[[nodiscard]] inline std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi) {
  const float r = NextUniform();
  std::int32_t span = 0;
  if (__builtin_sub_overflow(hi, lo, &span)) [[unlikely]] {
    throw std::overflow_error("RandomBetween: hi - lo does not fit in 32 bits");
  }
  return Between(r, lo, span);
}

}  // namespace tessorin::draws_inline
