#pragma once

// The factor loop's passes four at a time: which of four passes, each made of three uniform
// values (the first factor's, the second factor's and the window's), would be accepted.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "draws_inline.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessorin::factor_passes {

inline constexpr std::size_t kPasses = 4;

/// The factors of one pass, from its first two values, as RandomBetween makes them.
struct Factors {
  std::int32_t a;
  std::int32_t b;
};

[[nodiscard]] inline Factors FactorsOf(float ra, float rb) noexcept {
  return {draws_inline::Between(ra, 15, 99 - 15),
          std::min(draws_inline::Between(rb, 11, 52 - 11), 51)};
}

/// Whether a pass gets through: a product below 1000 always, a larger one only when the
/// pass's own window value lies in [0.6, 0.675], so about one accepted pair in six is large.
/// && and || written as & and |: the same test, with nothing to branch on.
[[nodiscard]] inline bool Accepts(Factors f, float window) noexcept {
  const double u = window;
  return (f.a * f.b < 1000) | ((u >= 0.6) & (u <= 0.675));
}

/// Bit i set when pass i of the twelve values at `r` is accepted. Plain C++.
[[nodiscard]] inline unsigned AcceptedPortable(const float* r) noexcept {
  unsigned accepted = 0;
  for (std::size_t i = 0; i < kPasses; ++i) {
    accepted |= static_cast<unsigned>(Accepts(FactorsOf(r[3 * i], r[3 * i + 1]), r[3 * i + 2]))
                << i;
  }
  return accepted;
}

#if defined(__SSE2__)
/// The smallest float not below 0.6 and the largest not above 0.675.
inline constexpr float kWindowLow = 0x1.333334p-1F;
inline constexpr float kWindowHigh = 0x1.599998p-1F;
static_assert(static_cast<double>(kWindowLow) >= 0.6 && static_cast<double>(0x1.333332p-1F) < 0.6);
static_assert(static_cast<double>(kWindowHigh) <= 0.675 &&
              static_cast<double>(0x1.59999ap-1F) > 0.675);

/// The same with SSE2, which every x86-64 processor has: the four passes side by side, in the
/// same double-precision steps and the same rounding, halves to even.
[[nodiscard]] inline unsigned AcceptedSse2(const float* r) noexcept {
  const __m128 v0 = _mm_loadu_ps(r);
  const __m128 v1 = _mm_loadu_ps(r + 4);
  const __m128 v2 = _mm_loadu_ps(r + 8);
  // The three values of each pass stand side by side; gather each kind into one vector.
  const __m128 aLow = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 2, 3, 0));     // r0 r3 r6 r7
  const __m128 aHigh = _mm_shuffle_ps(aLow, v2, _MM_SHUFFLE(1, 1, 2, 2));  // r6 r6 r9 r9
  const __m128 ra = _mm_shuffle_ps(aLow, aHigh, _MM_SHUFFLE(2, 0, 1, 0));  // r0 r3 r6 r9
  const __m128 bLow = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 0, 1, 1));     // r1 r1 r4 r7
  const __m128 bHigh = _mm_shuffle_ps(bLow, v2, _MM_SHUFFLE(2, 2, 3, 3));  // r7 r7 r10 r10
  const __m128 rb = _mm_shuffle_ps(bLow, bHigh, _MM_SHUFFLE(2, 0, 2, 0));  // r1 r4 r7 r10
  const __m128 uLow = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 1, 2, 2));     // r2 r2 r5 r5
  const __m128 uHigh = _mm_shuffle_ps(v2, v2, _MM_SHUFFLE(3, 3, 0, 0));    // r8 r8 r11 r11
  const __m128 u = _mm_shuffle_ps(uLow, uHigh, _MM_SHUFFLE(2, 0, 2, 0));   // r2 r5 r8 r11

  // lrint(r * span + lo) in double precision, two lanes at a time.
  const auto between = [](__m128 values, double lo, double span) {
    const __m128d low = _mm_cvtps_pd(values);
    const __m128d high = _mm_cvtps_pd(_mm_movehl_ps(values, values));
    const __m128i lowInts =
        _mm_cvtpd_epi32(_mm_add_pd(_mm_mul_pd(low, _mm_set1_pd(span)), _mm_set1_pd(lo)));
    const __m128i highInts =
        _mm_cvtpd_epi32(_mm_add_pd(_mm_mul_pd(high, _mm_set1_pd(span)), _mm_set1_pd(lo)));
    return _mm_unpacklo_epi64(lowInts, highInts);
  };
  const __m128i a = between(ra, 15, 99 - 15);
  __m128i b = between(rb, 11, 52 - 11);
  const __m128i fiftyOne = _mm_set1_epi32(51);
  const __m128i over = _mm_cmpgt_epi32(b, fiftyOne);
  b = _mm_or_si128(_mm_and_si128(over, fiftyOne), _mm_andnot_si128(over, b));
  // Both factors are below 2^15 and their product below 2^16, so the 16-bit multiply gives the
  // whole product in each lane's low half and zero in its high half.
  const __m128i product = _mm_mullo_epi16(a, b);
  const int small =
      _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(product, _mm_set1_epi32(1000))));

  // 0.6 <= u <= 0.675 in double precision holds for a float exactly when it lies between the
  // nearest floats inside those bounds, so the window is tested in single precision.
  const int window = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(u, _mm_set1_ps(kWindowLow)),
                                                _mm_cmple_ps(u, _mm_set1_ps(kWindowHigh))));
  return static_cast<unsigned>(small | window);
}
#endif

/// The fastest of the two this build has.
[[nodiscard]] inline unsigned Accepted(const float* r) noexcept {
#if defined(__SSE2__)
  return AcceptedSse2(r);
#else
  return AcceptedPortable(r);
#endif
}

}  // namespace tessorin::factor_passes
