/*
 * Refills the Mersenne Twister state a block at a time and picks which refill routine runs: the
 * portable one, or a vector one that the build holds and the processor supports. ActiveRefill
 * makes that choice on first use and keeps it in an atomic, and PinRefill can replace it.
 * BlockTwister seeds its state, calls the active refill whenever its tempered words run out, and
 * hands them out one by one or a whole block of uniforms at once.
 */
#include "block_twister.h"

#include <atomic>
#include <cstring>

#include "twister_steps.h"

namespace tessorin {
namespace twister_detail {

void RefillPortable(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept {
  using namespace twister_steps;
  // The update is split into three loops so that no index needs a modulo. The first reads words
  // further on that have not yet been refreshed, and the second wraps round to words already
  // refreshed in this pass.
  for (std::size_t i = 0; i < kWords - kShift; ++i) {
    state[i] = Twist(state[i], state[i + 1], state[i + kShift]);
  }
  for (std::size_t i = kWords - kShift; i < kWords - 1; ++i) {
    state[i] = Twist(state[i], state[i + 1], state[i + kShift - kWords]);
  }
  // The last word pairs with state[0], which this pass has already refreshed.
  state[kWords - 1] = Twist(state[kWords - 1], state[0], state[kShift - 1]);
  for (std::size_t i = 0; i < kWords; ++i) {
    tempered[i] = Temper(state[i]);
  }
  if (uniforms != nullptr) {
    for (std::size_t i = 0; i < kWords; ++i) {
      uniforms[i] = UniformOf(tempered[i]);
    }
  }
}

namespace {

bool ProcessorHas(const char* name) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // The builtin takes only literal names.
  if (std::strcmp(name, "avx2") == 0) {
    return __builtin_cpu_supports("avx2");
  }
  if (std::strcmp(name, "sse2") == 0) {
    return __builtin_cpu_supports("sse2");
  }
#endif
  // Off x86-64, every feature reads as absent, so the portable refill is chosen.
  static_cast<void>(name);
  return false;
}

bool Runs(RefillPath path) noexcept {
  const VectorFeatures processor = ThisProcessor();
  switch (path) {
    case RefillPath::Avx2:
      // Both the processor and the build must have the path, so PinRefill never installs a null or
      // unrunnable refill.
      return processor.avx2 && kRefillAvx2 != nullptr;
    case RefillPath::Sse2:
      return processor.sse2 && kRefillSse2 != nullptr;
    case RefillPath::Portable:
      return true;
  }
  return false;
}

// Null until the first refill chooses, or a test pins a path.
std::atomic<Refill> active{nullptr};

}  // namespace

VectorFeatures FeaturesReported(bool (*has)(const char* name)) {
  return {has("sse2"), has("avx2")};
}

VectorFeatures ThisProcessor() noexcept {
  // The processor is asked once, and every later call returns the stored answer.
  static const VectorFeatures features = FeaturesReported(ProcessorHas);
  return features;
}

VectorFeatures BuiltRefills() noexcept { return {kRefillSse2 != nullptr, kRefillAvx2 != nullptr}; }

Refill RefillOf(RefillPath path) noexcept {
  switch (path) {
    case RefillPath::Avx2:
      return kRefillAvx2;
    case RefillPath::Sse2:
      return kRefillSse2;
    case RefillPath::Portable:
      return RefillPortable;
  }
  return RefillPortable;
}

Refill ActiveRefill() noexcept {
  // Threads that find it null all compute the same choice, so more than one store of it changes
  // nothing.
  Refill refill = active.load(std::memory_order_relaxed);
  if (refill == nullptr) {
    refill = RefillOf(ChooseRefill(ThisProcessor(), BuiltRefills()));
    active.store(refill, std::memory_order_relaxed);
  }
  return refill;
}

bool PinRefill(RefillPath path) noexcept {
  if (!Runs(path)) {
    return false;
  }
  active.store(RefillOf(path), std::memory_order_relaxed);
  return true;
}

}  // namespace twister_detail

void BlockTwister::Seed(std::uint32_t seed) noexcept {
  // The initialisation std::mersenne_twister_engine specifies.
  state_[0] = seed;
  for (std::uint32_t i = 1; i < kWords; ++i) {
    state_[i] = 1812433253U * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
  }
  // Marks the block as used up, so the first draw refills.
  next_ = kWords;
}

void BlockTwister::Refill(float* uniforms) noexcept {
  twister_detail::ActiveRefill()(state_.data(), tempered_.data(), uniforms);
  next_ = 0;
}

void BlockTwister::NextUniforms(std::array<float, kWords>& uniforms) noexcept {
  // At a block boundary, the refill writes the uniforms in its own pass, instead of each one being
  // converted afterwards.
  if (next_ == kWords) {
    Refill(uniforms.data());
    next_ = kWords;  // every word of the block is taken
    return;
  }
  for (float& uniform : uniforms) {  // mid-block: the words left, then the next block's
    uniform = twister_detail::UniformOf((*this)());
  }
}

}  // namespace tessorin
