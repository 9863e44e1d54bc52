// The refill four words at a time, with the SSE2 every x86-64 processor has.
#include "block_twister.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include "twister_simd.h"

namespace tessorin::twister_detail {
namespace {

struct Sse2Lanes {
  using Vector = __m128i;
  // Four words per vector: tempering takes 156 steps. In the twist, 3 of the first 227 words go to
  // the scalar loop, while the 396 after them divide evenly, so only the last word is done alone.
  static constexpr std::size_t kCount = 4;
  static Vector Load(const std::uint32_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static void Store(std::uint32_t* at, Vector v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
  }
  // The cast to int keeps the bit pattern, so masks such as 0x80000000 arrive unchanged.
  static Vector Splat(std::uint32_t word) { return _mm_set1_epi32(static_cast<int>(word)); }
  static Vector And(Vector a, Vector b) { return _mm_and_si128(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm_or_si128(a, b); }
  static Vector Xor(Vector a, Vector b) { return _mm_xor_si128(a, b); }
  static Vector Equal(Vector a, Vector b) { return _mm_cmpeq_epi32(a, b); }
  // This is a logical shift that fills with zeros, as the unsigned shifts of the scalar Twist and
  // Temper do.
  static Vector ShiftRight(Vector v, int bits) { return _mm_srli_epi32(v, bits); }
  static Vector ShiftLeft(Vector v, int bits) { return _mm_slli_epi32(v, bits); }
  static void StoreUniform(float* at, Vector bits) {
    _mm_storeu_ps(at, _mm_mul_ps(_mm_cvtepi32_ps(bits), _mm_set1_ps(0x1p-24F)));
  }
};

void RefillSse2(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept {
  twister_simd::Refill<Sse2Lanes>(state, tempered, uniforms);
}

}  // namespace

const Refill kRefillSse2 = RefillSse2;

}  // namespace tessorin::twister_detail
#else
namespace tessorin::twister_detail {
// The pointer is null when the build has no SSE2.
const Refill kRefillSse2 = nullptr;
}  // namespace tessorin::twister_detail
#endif
