#include "random_draws.h"

#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>
#include <utility>

namespace tessorin {
namespace {

// std::mt19937 is specified to the bit, so a seed gives the same sheets on every machine.
std::mt19937 engine;  // NOLINT(cert-msc51-cpp): seeded by SeedRandom at start-up

// The innermost ScopedUniformSource's function, or null while the engine serves.
std::function<float()>* activeSource = nullptr;

}  // namespace

std::uint32_t ClockSeed() noexcept {
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const auto bits = static_cast<std::uint64_t>(ticks);
  return static_cast<std::uint32_t>(bits ^ (bits >> 32));
}

void SeedRandom() noexcept { SeedRandom(ClockSeed()); }

void SeedRandom(std::uint32_t seed) noexcept { engine.seed(seed); }

float NextUniform() {
  if (activeSource != nullptr) {
    return (*activeSource)();
  }
  // The top 24 bits fill a float's significand exactly, so the value is always below 1;
  // std::generate_canonical may round up to 1.0 on some standard libraries.
  constexpr float kScale = 1.0F / 16777216.0F;  // 2^-24
  return static_cast<float>(engine() >> 8) * kScale;
}

std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi) {
  const float r = NextUniform();
  std::int32_t span = 0;
  if (__builtin_sub_overflow(hi, lo, &span)) {
    throw std::overflow_error("RandomBetween: hi - lo does not fit in 32 bits");
  }
  // Double precision keeps every r * span + lo in use on the same side of each halfway point
  // as the exact value; single precision would not.
  const double x = static_cast<double>(r) * span + lo;
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4 (std::round would not).
  // std::lrint rounds as std::nearbyint does in the default mode, in one instruction.
  return static_cast<std::int32_t>(std::lrint(x));
}

ScopedUniformSource::ScopedUniformSource(std::function<float()> source)
    : source_(std::move(source)), outer_(activeSource) {
  activeSource = &source_;
}

ScopedUniformSource::~ScopedUniformSource() { activeSource = outer_; }

}  // namespace tessorin
