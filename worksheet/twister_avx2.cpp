// The refill eight words at a time with AVX2. Built with -mavx2 on x86-64 only, and called only
// after the processor says it has AVX2.
#include "block_twister.h"

#if defined(__AVX2__)
#include <immintrin.h>

#include "twister_simd.h"

namespace tessorin::twister_detail {
namespace {

struct Avx2Lanes {
  using Vector = __m256i;
  // Eight 32-bit words per vector, so tempering covers the 624 words in 78 whole steps with no
  // tail. In the twist, 3 of the first 227 words and the words from 619 to 622 are left to the
  // scalar loops.
  static constexpr std::size_t kCount = 8;
  // The load is unaligned because the twist reads at state + i + 1 and 397 words further on, and
  // no single alignment fits both.
  static Vector Load(const std::uint32_t* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  static void Store(std::uint32_t* at, Vector v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
  }
  static Vector Splat(std::uint32_t word) { return _mm256_set1_epi32(static_cast<int>(word)); }
  static Vector And(Vector a, Vector b) { return _mm256_and_si256(a, b); }
  static Vector Or(Vector a, Vector b) { return _mm256_or_si256(a, b); }
  static Vector Xor(Vector a, Vector b) { return _mm256_xor_si256(a, b); }
  static Vector Equal(Vector a, Vector b) { return _mm256_cmpeq_epi32(a, b); }
  static Vector ShiftRight(Vector v, int bits) { return _mm256_srli_epi32(v, bits); }
  static Vector ShiftLeft(Vector v, int bits) { return _mm256_slli_epi32(v, bits); }
  // Receives words already shifted right by 8, so each is below 2^24 and converts exactly despite
  // the signed conversion. The scale puts it in [0, 1), and 0xFFFFFF gives 1 - 2^-24.
  static void StoreUniform(float* at, Vector bits) {
    _mm256_storeu_ps(at, _mm256_mul_ps(_mm256_cvtepi32_ps(bits), _mm256_set1_ps(0x1p-24F)));
  }
};

void RefillAvx2(std::uint32_t* state, std::uint32_t* tempered, float* uniforms) noexcept {
  twister_simd::Refill<Avx2Lanes>(state, tempered, uniforms);
}

}  // namespace

const Refill kRefillAvx2 = RefillAvx2;

}  // namespace tessorin::twister_detail
#else
namespace tessorin::twister_detail {
const Refill kRefillAvx2 = nullptr;
}  // namespace tessorin::twister_detail
#endif
