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

/// The ways a refill can run: plain C++, or with the processor's vector instructions.
enum class RefillPath { Portable, Sse2, Avx2 };

/// Which vector instructions a processor runs, or which refills a build holds.
struct VectorFeatures {
  bool sse2 = false;
  bool avx2 = false;
};

/// The features `has` reports, asked by their names ("sse2", "avx2").
[[nodiscard]] VectorFeatures FeaturesReported(bool (*has)(const char* name));
/// What this processor runs.
[[nodiscard]] VectorFeatures ThisProcessor() noexcept;
/// The refills this build holds.
[[nodiscard]] VectorFeatures BuiltRefills() noexcept;

/// The fastest path both built and run by the processor: never one the processor lacks.
[[nodiscard]] constexpr RefillPath ChooseRefill(VectorFeatures processor,
                                                VectorFeatures built) noexcept {
  if (processor.avx2 && built.avx2) {
    return RefillPath::Avx2;
  }
  return processor.sse2 && built.sse2 ? RefillPath::Sse2 : RefillPath::Portable;
}

/// The refill of a path; null when this build does not hold it.
[[nodiscard]] Refill RefillOf(RefillPath path) noexcept;

/// The refill every generator uses: this processor's choice, unless a test pinned another.
[[nodiscard]] Refill ActiveRefill() noexcept;

/// Makes every generator refill by `path` from its next refill on, so tests can hold each path
/// this machine runs to the same answers. False, and nothing changed, when the path is not
/// built or the processor cannot run it.
bool PinRefill(RefillPath path) noexcept;

}  // namespace twister_detail
}  // namespace tessorin
