#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tessorin {

/// A seed folded from the system clock: differs between runs started at different times.
[[nodiscard]] std::uint32_t ClockSeed() noexcept;

/// Seeds the program's one generator from the system clock.
void SeedRandom() noexcept;

/// Seeds the program's one generator with `seed`: the same seed gives the same sequence everywhere.
void SeedRandom(std::uint32_t seed) noexcept;

/// The next uniform value of the sequence, 0 <= r < 1, with 24 random bits.
[[nodiscard]] float NextUniform();

/// A whole number from `lo` to `hi` made from exactly one uniform value; the two end values come
/// out half as often as the others. Throws std::overflow_error when hi - lo does not fit 32 bits.
[[nodiscard]] std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi);

/// Runs `draws` on the sequence as it stands, then puts the sequence back where it was: lets a
/// set be drawn from its place in the sequence without moving the sets after it.
void DrawAside(const std::function<void()>& draws);

/// While it lives, every uniform value comes from `source` instead of the program's generator.
/// Lets tests script the draws one by one; guards nest, the innermost wins.
class ScopedUniformSource {
public:
  explicit ScopedUniformSource(std::function<float()> source);
  ~ScopedUniformSource();
  ScopedUniformSource(const ScopedUniformSource&) = delete;
  ScopedUniformSource& operator=(const ScopedUniformSource&) = delete;

private:
  std::function<float()> source_;
  std::function<float()>* outer_;
  std::size_t held_;        // the engine's values not yet taken, set aside meanwhile
  std::uint64_t seedings_;  // SeedRandom calls before this guard
};

}  // namespace tessorin
