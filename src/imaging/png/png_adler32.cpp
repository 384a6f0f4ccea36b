#include "imaging/png/png_adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick::png_internal {
namespace {

constexpr std::uint32_t kModulus = 65521;
// The most bytes before the sums must be reduced: the largest n with
// 255 n (n + 1) / 2 + (n + 1) (kModulus - 1) < 2^32, as in zlib; a multiple
// of 16.
constexpr std::size_t kBlock = 5552;

#if defined(__SSE2__)
std::uint32_t Sum32(__m128i v) {
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
}

// Whole 16-byte steps of at most one block. For bytes b0..b15 after a sum a,
// a grows by their total and b by 16 a + 16 b0 + 15 b1 + ... + 1 b15.
void Steps(std::uint32_t& a, std::uint32_t& b, const std::uint8_t* data, std::size_t steps) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  __m128i sums = zero;         // of the bytes so far
  __m128i priorSums = zero;    // of `sums` before each step
  __m128i weighted = zero;
  for (std::size_t i = 0; i < steps; ++i, data += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    priorSums = _mm_add_epi32(priorSums, sums);
    sums = _mm_add_epi32(sums, _mm_sad_epu8(bytes, zero));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weightsLow));
    weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weightsHigh));
  }
  const std::uint64_t newB =
      b + std::uint64_t{16} * steps * a + std::uint64_t{16} * Sum32(priorSums) + Sum32(weighted);
  a = static_cast<std::uint32_t>((a + std::uint64_t{Sum32(sums)}) % kModulus);
  b = static_cast<std::uint32_t>(newB % kModulus);
}
#endif

}  // namespace

std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size) {
  std::uint32_t a = adler & 0xFFFF;
  std::uint32_t b = adler >> 16;
  while (size > 0) {
    std::size_t n = size < kBlock ? size : kBlock;
    size -= n;
#if defined(__SSE2__)
    const std::size_t steps = n / 16;
    if (steps > 0) {
      Steps(a, b, data, steps);
      data += steps * 16;
      n -= steps * 16;
    }
#endif
    for (; n > 0; --n) {
      a += *data++;
      b += a;
    }
    a %= kModulus;
    b %= kModulus;
  }
  return (b << 16) | a;
}

}  // namespace pinewick::png_internal
