#include "random_draws.h"

#include <chrono>
#include <utility>

#include "draws_inline.h"

namespace tessorin {
namespace draws_inline {

// std::mt19937's sequence, specified to the bit, so a seed gives the same sheets on every
// machine; made a block at a time.
BlockTwister engine;  // seeded by SeedRandom at start-up
std::function<float()>* activeSource = nullptr;

}  // namespace draws_inline

using draws_inline::activeSource;
using draws_inline::engine;

std::uint32_t ClockSeed() noexcept {
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const auto bits = static_cast<std::uint64_t>(ticks);
  return static_cast<std::uint32_t>(bits ^ (bits >> 32));
}

void SeedRandom() noexcept { SeedRandom(ClockSeed()); }

void SeedRandom(std::uint32_t seed) noexcept { engine.Seed(seed); }

float NextUniform() { return draws_inline::NextUniform(); }

std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi) {
  return draws_inline::RandomBetween(lo, hi);
}

ScopedUniformSource::ScopedUniformSource(std::function<float()> source)
    : source_(std::move(source)), outer_(activeSource) {
  activeSource = &source_;
}

ScopedUniformSource::~ScopedUniformSource() { activeSource = outer_; }

}  // namespace tessorin
