#include "block_twister.h"

#include "twister_steps.h"

namespace tessorin {
namespace twister_detail {

void RefillPortable(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept {
  using namespace twister_steps;
  for (std::size_t i = 0; i < kWords - kShift; ++i) {
    state[i] = Twist(state[i], state[i + 1], state[i + kShift]);
  }
  for (std::size_t i = kWords - kShift; i < kWords - 1; ++i) {
    state[i] = Twist(state[i], state[i + 1], state[i + kShift - kWords]);
  }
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

Refill BestRefill() noexcept {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  if (kRefillAvx2 != nullptr && __builtin_cpu_supports("avx2")) {
    return kRefillAvx2;
  }
#endif
  return kRefillSse2 != nullptr ? kRefillSse2 : RefillPortable;
}

}  // namespace twister_detail

void BlockTwister::Seed(std::uint32_t seed) noexcept {
  // The initialisation std::mersenne_twister_engine specifies.
  state_[0] = seed;
  for (std::uint32_t i = 1; i < kWords; ++i) {
    state_[i] = 1812433253U * (state_[i - 1] ^ (state_[i - 1] >> 30)) + i;
  }
  next_ = kWords;
}

void BlockTwister::Refill(float* uniforms) noexcept {
  static const twister_detail::Refill best = twister_detail::BestRefill();
  best(state_.data(), tempered_.data(), uniforms);
  next_ = 0;
}

void BlockTwister::NextUniforms(std::array<float, kWords>& uniforms) noexcept {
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
