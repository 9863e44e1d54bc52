#include "random_draws.h"

#include <chrono>
#include <utility>

#include "draws_inline.h"

namespace tessorin {
namespace draws_inline {

// std::mt19937's sequence, specified to the bit, so a seed gives the same sheets on every
// machine; made a block at a time.
BlockTwister engine;  // seeded by SeedRandom at start-up
UniformBlock uniforms;
std::function<float()>* activeSource = nullptr;

// How many times the engine was seeded: a scripted stretch that saw a new seed must not hand
// back the old block's values.
std::uint64_t seedings = 0;

float UniformBlock::Refilled() {
  if (activeSource != nullptr) {
    return (*activeSource)();
  }
  Fill();
  return values_[next_++];
}

void UniformBlock::Fill() noexcept {
  // Each value is its word's top 24 bits over 2^24, so always below 1 (std::generate_canonical
  // may round up to 1.0 on some standard libraries), made in the refill's own pass.
  engine.NextUniforms(values_);
  next_ = 0;
}

}  // namespace draws_inline

using draws_inline::activeSource;
using draws_inline::engine;
using draws_inline::uniforms;

std::uint32_t ClockSeed() noexcept {
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const auto bits = static_cast<std::uint64_t>(ticks);
  return static_cast<std::uint32_t>(bits ^ (bits >> 32));
}

void SeedRandom() noexcept { SeedRandom(ClockSeed()); }

void SeedRandom(std::uint32_t seed) noexcept {
  engine.Seed(seed);
  uniforms.Restart();
  ++draws_inline::seedings;
}

float NextUniform() { return draws_inline::NextUniform(); }

std::int32_t RandomBetween(std::int32_t lo, std::int32_t hi) {
  return draws_inline::RandomBetween(lo, hi);
}

void DrawAside(const std::function<void()>& draws) {
  // Put back even when the draws throw: the sets after must not depend on how this one ended.
  struct Restore {
    BlockTwister engine;
    draws_inline::UniformBlock uniforms;
    std::uint64_t seedings;
    ~Restore() {
      draws_inline::engine = engine;
      draws_inline::uniforms = uniforms;
      draws_inline::seedings = seedings;
    }
  } const saved{engine, uniforms, draws_inline::seedings};
  draws();
}

ScopedUniformSource::ScopedUniformSource(std::function<float()> source)
    : source_(std::move(source)),
      outer_(activeSource),
      held_(uniforms.Hold()),
      seedings_(draws_inline::seedings) {
  activeSource = &source_;
}

ScopedUniformSource::~ScopedUniformSource() {
  activeSource = outer_;
  uniforms.Resume(draws_inline::seedings == seedings_ ? held_ : draws_inline::UniformBlock::kSize);
}

}  // namespace tessorin
