#include "imaging/sprite_layers.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick {

namespace {

constexpr std::uint8_t Premultiply(std::uint32_t c, std::uint32_t alpha) {
  return static_cast<std::uint8_t>(c * alpha / 255u);
}

#if defined(__SSE2__)
inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(x / 255) in each 16-bit lane, for any x: x * 0x8081 >> 23.
inline __m128i FloorDivide255(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(-0x7F7F)), 7); }

// DivideBy255Rounded in each 16-bit lane, for x up to 255 * 255: with no
// ties, x / 255 rounded is floor((x + 127) / 255).
inline __m128i RoundDivide255(__m128i x) { return FloorDivide255(_mm_add_epi16(x, _mm_set1_epi16(127))); }

inline bool AllZero(__m128i v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }

// 255 - (dBlue + dGreen + dRed) / 3 for eight pixels of byte differences, in
// 16-bit lanes.
inline __m128i AlphaOfDifferences(__m128i first, __m128i second) {
  const auto sums = [](__m128i d) {
    const __m128i blueRed = _mm_madd_epi16(_mm_and_si128(d, _mm_set1_epi32(0x00FF00FF)), _mm_set1_epi32(0x00010001));
    return _mm_add_epi32(blueRed, _mm_and_si128(_mm_srli_epi32(d, 8), _mm_set1_epi32(0xFF)));
  };
  const __m128i sum = _mm_packs_epi32(sums(first), sums(second));
  // sum / 3 for sum <= 765: sum * 0xAAAB >> 17 is exact there.
  const __m128i third = _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(-0x5555)), 1);
  return _mm_sub_epi16(_mm_set1_epi16(255), third);
}

// Eight pixels at a time. Where the renders differ by 255 in every colour
// byte nothing was drawn: such stretches, most of a caption, come out 0
// without the arithmetic.
template <bool kBlack>
std::size_t ColourEights(std::uint8_t* white, const std::uint8_t* black, std::size_t bytes, Color color) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i nothing = _mm_set1_epi32(-1);
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  // Blue and red are worked out in the two 16-bit halves of one lane, green
  // and alpha (255 * a / 255) in the other, so that the results land on
  // their byte places with one shift.
  const __m128i blueRed = _mm_set1_epi32(static_cast<int>(BlueOf(color) | (std::uint32_t{RedOf(color)} << 16)));
  const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(GreenOf(color) | (255u << 16)));
  const auto colour = [&](__m128i twice) {
    const __m128i br = FloorDivide255(_mm_mullo_epi16(twice, blueRed));
    const __m128i ga = FloorDivide255(_mm_mullo_epi16(twice, greenAlpha));
    return _mm_or_si128(br, _mm_slli_epi32(ga, 8));
  };
  std::size_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m128i first = _mm_sub_epi8(Load(white + i), Load(black + i));  // wraps like the byte arithmetic
    const __m128i second = _mm_sub_epi8(Load(white + i + 16), Load(black + i + 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(_mm_and_si128(first, second), alphaBytes), nothing)) == 0xFFFF) {
      Store(white + i, zero);
      Store(white + i + 16, zero);
      continue;
    }
    const __m128i alpha = AlphaOfDifferences(first, second);
    if constexpr (kBlack) {
      // Black has nothing to scale: each pixel is its alpha alone.
      Store(white + i, _mm_slli_epi32(_mm_unpacklo_epi16(zero, alpha), 8));
      Store(white + i + 16, _mm_slli_epi32(_mm_unpackhi_epi16(zero, alpha), 8));
    } else {
      Store(white + i, colour(_mm_unpacklo_epi16(alpha, alpha)));
      Store(white + i + 16, colour(_mm_unpackhi_epi16(alpha, alpha)));
    }
  }
  return i;
}
#endif

}  // namespace

void ColourByCoverage(Surface& onWhite, const Surface& onBlack, Color color) {
  const std::size_t bytes = onWhite.ByteSize();
  std::uint8_t* white = onWhite.Bits();
  const std::uint8_t* black = onBlack.Bits();
  std::size_t i = 0;
#if defined(__SSE2__)
  i = (color & 0xFFFFFF) == 0 ? ColourEights<true>(white, black, bytes, color)
                              : ColourEights<false>(white, black, bytes, color);
#endif
  for (; i < bytes; i += kBytesPerPixel) {
    const auto d = [&](int c) { return static_cast<std::uint8_t>(white[i + c] - black[i + c]); };
    const auto alpha = static_cast<std::uint8_t>(255u - (unsigned{d(kBlue)} + d(kGreen) + d(kRed)) / 3u);
    white[i + kBlue] = Premultiply(BlueOf(color), alpha);
    white[i + kGreen] = Premultiply(GreenOf(color), alpha);
    white[i + kRed] = Premultiply(RedOf(color), alpha);
    white[i + kAlpha] = alpha;
  }
}

void LayTextOverShadow(Surface& text, const Surface& shadow) {
  const std::size_t bytes = text.ByteSize();
  std::uint8_t* t = text.Bits();
  const std::uint8_t* s = shadow.Bits();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Two pixels per register in 16-bit lanes; packing saturates at 255.
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const auto scale = [](__m128i shadow16) { return RoundDivide255(_mm_mullo_epi16(shadow16, _mm_set1_epi16(175))); };
  const auto mix = [&](__m128i text16, __m128i shadow16) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(text16, 0xFF), 0xFF);
    return _mm_add_epi16(text16, RoundDivide255(_mm_mullo_epi16(_mm_sub_epi16(full, alpha), scale(shadow16))));
  };
  const auto general = [&](__m128i over, __m128i under) {
    // No text: the scaled shadow alone, as 255 * x / 255 rounds back to x.
    if (AllZero(over)) {
      return _mm_packus_epi16(scale(_mm_unpacklo_epi8(under, zero)), scale(_mm_unpackhi_epi8(under, zero)));
    }
    return _mm_packus_epi16(mix(_mm_unpacklo_epi8(over, zero), _mm_unpacklo_epi8(under, zero)),
                            mix(_mm_unpackhi_epi8(over, zero), _mm_unpackhi_epi8(under, zero)));
  };
  for (; i + 32 <= bytes; i += 32) {
    const __m128i under0 = Load(s + i);
    const __m128i under1 = Load(s + i + 16);
    const int zeroBytes = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(under0, under1), zero));
    // No shadow: the text stays as it is.
    if (zeroBytes == 0xFFFF) continue;
    const __m128i over0 = Load(t + i);
    const __m128i over1 = Load(t + i + 16);
    if ((zeroBytes & 0x7777) == 0x7777) {
      // A shadow of alpha alone, as a black one is: the colour bytes keep
      // the text's, and the eight alphas are worked out in 16-bit lanes.
      const auto alphas = [](__m128i a, __m128i b) {
        return _mm_packs_epi32(_mm_srli_epi32(a, 24), _mm_srli_epi32(b, 24));
      };
      const __m128i scaled = scale(alphas(under0, under1));
      const __m128i alpha = alphas(over0, over1);
      const __m128i added = RoundDivide255(_mm_mullo_epi16(_mm_sub_epi16(full, alpha), scaled));
      const __m128i sum = _mm_min_epi16(_mm_add_epi16(alpha, added), full);
      const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
      Store(t + i, _mm_or_si128(_mm_and_si128(over0, colours), _mm_slli_epi32(_mm_unpacklo_epi16(zero, sum), 8)));
      Store(t + i + 16, _mm_or_si128(_mm_and_si128(over1, colours), _mm_slli_epi32(_mm_unpackhi_epi16(zero, sum), 8)));
      continue;
    }
    Store(t + i, general(over0, under0));
    Store(t + i + 16, general(over1, under1));
  }
#endif
  for (; i < bytes; i += kBytesPerPixel) {
    const std::uint32_t inverse = 255u - t[i + kAlpha];
    for (int c = 0; c < kBytesPerPixel; ++c) {
      const std::uint32_t scaled = DivideBy255Rounded(s[i + c] * 175u);
      const std::uint32_t out = t[i + c] + DivideBy255Rounded(inverse * scaled);
      t[i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(out, 255u));
    }
  }
}

}  // namespace pinewick
