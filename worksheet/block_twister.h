#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessorin {

/// The Mersenne Twister exactly as std::mt19937 defines it, word for word for every seed, but
/// refilled a whole state (624 words) at a time, tempered in the same pass, and without a
/// branch that depends on the words: libstdc++'s refill guesses wrong about every other word.
class BlockTwister {
public:
  static constexpr std::size_t kWords = 624;
  static constexpr std::uint32_t kDefaultSeed = 5489;

  explicit BlockTwister(std::uint32_t seed = kDefaultSeed) noexcept { Seed(seed); }

  /// Starts the sequence std::mt19937(seed) gives.
  void Seed(std::uint32_t seed) noexcept;

  /// The next 32-bit word of the sequence.
  std::uint32_t operator()() noexcept {
    if (next_ == kWords) {
      Refill();
    }
    return tempered_[next_++];
  }

  /// The uniform values of the next kWords words, each its top 24 bits over 2^24, so always
  /// below 1: the same values as one word at a time would give, made in the refill's own pass.
  void NextUniforms(std::array<float, kWords>& uniforms) noexcept;

private:
  void Refill(float* uniforms = nullptr) noexcept;

  alignas(64) std::array<std::uint32_t, kWords> state_{};
  alignas(64) std::array<std::uint32_t, kWords> tempered_{};
  std::size_t next_ = kWords;
};

namespace twister_detail {

/// One refill of `state` in place, the tempered words written to `tempered` and, unless it is
/// null, their uniform values to `uniforms`.
using Refill = void (*)(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept;

/// A tempered word's uniform value: its top 24 bits fill a float's significand exactly.
[[nodiscard]] constexpr float UniformOf(std::uint32_t word) noexcept {
  return static_cast<float>(static_cast<std::int32_t>(word >> 8)) * 0x1p-24F;
}

/// Plain C++, for every machine.
void RefillPortable(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept;
/// Four words at once with SSE2, which every x86-64 processor has; null elsewhere.
extern const Refill kRefillSse2;
/// Eight words at once with AVX2; null where it was not built. Check the processor first.
extern const Refill kRefillAvx2;

/// The fastest refill this processor runs.
[[nodiscard]] Refill BestRefill() noexcept;

}  // namespace twister_detail
}  // namespace tessorin
