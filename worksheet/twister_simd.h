#pragma once

// One refill, written once for any width of vector: each source file that includes it builds
// it for one instruction set (SSE2, or AVX2 with -mavx2).

#include <cstddef>
#include <cstdint>

#include "twister_steps.h"

namespace tessorin::twister_simd {

/// `Lanes` is a set of static operations on a vector of Lanes::kCount 32-bit words.
template <typename Lanes>
void Refill(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept {
  using namespace twister_steps;
  using V = typename Lanes::Vector;
  constexpr std::size_t kStep = Lanes::kCount;
  const V upper = Lanes::Splat(kUpperBit);
  const V lower = Lanes::Splat(kLowerBits);
  const V matrix = Lanes::Splat(kMatrix);
  const V one = Lanes::Splat(1);
  const auto twist = [&](std::size_t i, std::size_t far) {
    const V y = Lanes::Or(Lanes::And(Lanes::Load(state + i), upper),
                          Lanes::And(Lanes::Load(state + i + 1), lower));
    const V odd = Lanes::Equal(Lanes::And(y, one), one);  // all ones where the low bit is set
    Lanes::Store(state + i,
                 Lanes::Xor(Lanes::Xor(Lanes::Load(state + far), Lanes::ShiftRight(y, 1)),
                            Lanes::And(odd, matrix)));
  };
  // Words before kWords - kShift read words not yet renewed; those after read renewed ones at
  // least kWords - kShift back, far more than a vector, so whole vectors never overlap.
  constexpr std::size_t kFirst = kWords - kShift;  // words in the first part
  constexpr std::size_t kFirstWhole = kFirst / kStep * kStep;
  constexpr std::size_t kSecondWhole = kFirst + (kWords - 1 - kFirst) / kStep * kStep;
  for (std::size_t i = 0; i < kFirstWhole; i += kStep) {
    twist(i, i + kShift);
  }
  for (std::size_t i = kFirstWhole; i < kFirst; ++i) {
    state[i] = Twist(state[i], state[i + 1], state[i + kShift]);
  }
  for (std::size_t i = kFirst; i < kSecondWhole; i += kStep) {
    twist(i, i - kFirst);
  }
  for (std::size_t i = kSecondWhole; i < kWords - 1; ++i) {
    state[i] = Twist(state[i], state[i + 1], state[i - kFirst]);
  }
  state[kWords - 1] = Twist(state[kWords - 1], state[0], state[kShift - 1]);

  const V b = Lanes::Splat(0x9d2c5680U);
  const V c = Lanes::Splat(0xefc60000U);
  for (std::size_t at = 0; at < kWords; at += kStep) {
    V y = Lanes::Load(state + at);
    y = Lanes::Xor(y, Lanes::ShiftRight(y, 11));
    y = Lanes::Xor(y, Lanes::And(Lanes::ShiftLeft(y, 7), b));
    y = Lanes::Xor(y, Lanes::And(Lanes::ShiftLeft(y, 15), c));
    y = Lanes::Xor(y, Lanes::ShiftRight(y, 18));
    Lanes::Store(tempered + at, y);
    if (uniforms != nullptr) {
      Lanes::StoreUniform(uniforms + at, Lanes::ShiftRight(y, 8));  // 24 bits over 2^24
    }
  }
}

}  // namespace tessorin::twister_simd
