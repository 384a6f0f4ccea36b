#pragma once

// Paeth unfiltering of pixels of 3 to 8 bytes with SSE2, one pixel per step:
// each byte in a 16-bit lane, so the distances never overflow. The scalar
// version works channel by channel; this one handles a whole pixel with the
// same number of operations, which matters because Paeth is what most
// encoders pick for photos and gradients.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#define PINEWICK_PNG_SIMD_PAETH 1
#else
#define PINEWICK_PNG_SIMD_PAETH 0
#endif

namespace pinewick::png_internal {

#if PINEWICK_PNG_SIMD_PAETH

template <std::size_t Stride>
inline __m128i LoadPixel(const std::uint8_t* p) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, p, Stride);
  return _mm_unpacklo_epi8(_mm_cvtsi64_si128(static_cast<long long>(bytes)), _mm_setzero_si128());
}

template <std::size_t Stride>
inline void StorePixel(std::uint8_t* p, __m128i lanes) {
  const auto bytes = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(lanes, lanes)));
  std::memcpy(p, &bytes, Stride);
}

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

// Same choice as the scalar predictor: left, unless up is strictly nearer;
// upper-left only when strictly nearer than both.
template <std::size_t Stride>
void UnfilterPaethSimd(std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
  static_assert(Stride >= 3 && Stride <= 8);
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  __m128i left = _mm_setzero_si128();
  __m128i upLeft = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += Stride) {
    const __m128i up = LoadPixel<Stride>(prior + i);
    const __m128i p = _mm_sub_epi16(up, upLeft);
    const __m128i q = _mm_sub_epi16(left, upLeft);
    const __m128i leftDistance = Abs16(p);
    const __m128i upDistance = Abs16(q);
    const __m128i upLeftDistance = Abs16(_mm_add_epi16(p, q));
    const __m128i upNearer = _mm_cmplt_epi16(upDistance, leftDistance);
    const __m128i nearer = Select(upNearer, up, left);
    const __m128i nearest = _mm_min_epi16(upDistance, leftDistance);
    const __m128i predictor = Select(_mm_cmplt_epi16(upLeftDistance, nearest), upLeft, nearer);
    left = _mm_and_si128(_mm_add_epi16(LoadPixel<Stride>(row + i), predictor), lowBytes);
    StorePixel<Stride>(row + i, left);
    upLeft = up;
  }
}

// Two Paeth rows at once: `first` (with `prior` above it) and `second`, the
// row right below it, one pixel behind. A pixel of `second` needs the pixels
// of `first` above and above-left of it, which the step before has just
// made; with both rows in one register, each step fills all eight lanes and
// the dependency chain from pixel to pixel serves two pixels.
template <std::size_t Stride>
void UnfilterPaethPairSimd(std::uint8_t* first, const std::uint8_t* prior, std::uint8_t* second, std::size_t n) {
  static_assert(Stride == 3 || Stride == 4);
  const __m128i lowBytes = _mm_set1_epi16(0xFF);
  const __m128i zero = _mm_setzero_si128();
  // Low half: first row, pixel k; high half: second row, pixel k - 1.
  __m128i left = zero;
  __m128i upLeft = zero;
  const auto step = [&](__m128i upOfFirst, __m128i rawOfFirst, __m128i rawOfSecond) {
    // Above the second row's pixel k - 1 is the first row's pixel k - 1,
    // which is the low half of `left`.
    const __m128i up = _mm_unpacklo_epi64(upOfFirst, left);
    const __m128i raw = _mm_unpacklo_epi64(rawOfFirst, rawOfSecond);
    const __m128i p = _mm_sub_epi16(up, upLeft);
    const __m128i q = _mm_sub_epi16(left, upLeft);
    const __m128i leftDistance = Abs16(p);
    const __m128i upDistance = Abs16(q);
    const __m128i upLeftDistance = Abs16(_mm_add_epi16(p, q));
    const __m128i nearer = Select(_mm_cmplt_epi16(upDistance, leftDistance), up, left);
    const __m128i nearest = _mm_min_epi16(upDistance, leftDistance);
    const __m128i predictor = Select(_mm_cmplt_epi16(upLeftDistance, nearest), upLeft, nearer);
    upLeft = up;
    left = _mm_and_si128(_mm_add_epi16(raw, predictor), lowBytes);
  };
  const std::size_t pixels = n / Stride;
  // The second row's half starts one step late: with all its inputs zero,
  // this first step leaves it zero, the left neighbour of its pixel 0.
  step(LoadPixel<Stride>(prior), LoadPixel<Stride>(first), zero);
  StorePixel<Stride>(first, left);
  for (std::size_t k = 1; k < pixels; ++k) {
    step(LoadPixel<Stride>(prior + k * Stride), LoadPixel<Stride>(first + k * Stride),
         LoadPixel<Stride>(second + (k - 1) * Stride));
    StorePixel<Stride>(first + k * Stride, left);
    StorePixel<Stride>(second + (k - 1) * Stride, _mm_unpackhi_epi64(left, left));
  }
  // The first row is done; the second has its last pixel left.
  step(zero, zero, LoadPixel<Stride>(second + (pixels - 1) * Stride));
  StorePixel<Stride>(second + (pixels - 1) * Stride, _mm_unpackhi_epi64(left, left));
}

#endif

}  // namespace pinewick::png_internal
