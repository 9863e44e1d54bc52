#pragma once

// The two steps of MT19937 on one word, shared by every refill.

#include <cstddef>
#include <cstdint>

namespace tessorin::twister_steps {
// Internal linkage: the AVX2 refill's file includes these too, built for AVX2 alone. Shared by
// name, an unoptimised build could keep that file's AVX2 copy for the whole program.
namespace {

inline constexpr std::size_t kWords = 624;
inline constexpr std::size_t kShift = 397;
inline constexpr std::uint32_t kUpperBit = 0x80000000U;
inline constexpr std::uint32_t kLowerBits = 0x7fffffffU;
inline constexpr std::uint32_t kMatrix = 0x9908b0dfU;

/// The new word from the word, its successor and the word kShift further on: the matrix is
/// applied by a mask made from the low bit, not by a branch on it.
[[nodiscard]] constexpr std::uint32_t Twist(std::uint32_t word, std::uint32_t next,
                                            std::uint32_t far) noexcept {
  const std::uint32_t y = (word & kUpperBit) | (next & kLowerBits);
  return far ^ (y >> 1) ^ (kMatrix & (0U - (y & 1U)));
}

[[nodiscard]] constexpr std::uint32_t Temper(std::uint32_t y) noexcept {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9d2c5680U;
  y ^= (y << 15) & 0xefc60000U;
  return y ^ (y >> 18);
}

}  // namespace
}  // namespace tessorin::twister_steps
