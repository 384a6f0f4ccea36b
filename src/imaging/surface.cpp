#include "imaging/surface.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick {

void Surface::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  bytes_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * kBytesPerPixel, 0);
}

void Surface::Fill(Color color) {
  if (bytes_.empty()) return;
  const std::array<std::uint8_t, kBytesPerPixel> pixel{BlueOf(color), GreenOf(color), RedOf(color), 0};
  std::memcpy(bytes_.data(), pixel.data(), pixel.size());
  // Doubling copies: a handful of memcpy calls instead of a loop per pixel.
  std::size_t filled = pixel.size();
  while (filled < bytes_.size()) {
    const std::size_t chunk = std::min(filled, bytes_.size() - filled);
    std::memcpy(bytes_.data() + filled, bytes_.data(), chunk);
    filled += chunk;
  }
}

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

// A pixel read as one word: alpha lands in the top byte.
std::uint32_t Word(const std::uint8_t* pixel) {
  std::uint32_t word;
  std::memcpy(&word, pixel, sizeof word);
  return word;
}

constexpr std::uint32_t kOpaqueWord = 0xFF000000u;

// The general rule for one pixel whose source bytes are already scaled.
void BlendPixel(std::uint8_t* dst, const std::uint8_t* src) {
  const std::uint32_t inverse = 255u - src[kAlpha];
  for (int c = 0; c < kBytesPerPixel; ++c) {
    const std::uint32_t out = src[c] + DivideBy255Rounded(inverse * dst[c]);
    dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(out, 255));
  }
}

void ScalePixel(const std::uint8_t* src, std::uint32_t k, std::uint8_t* out) {
  for (int c = 0; c < kBytesPerPixel; ++c) out[c] = static_cast<std::uint8_t>(DivideBy255Rounded(src[c] * k));
}

constexpr int kGroup = 4;  // pixels per vector step

#if defined(__SSE2__)
// DivideBy255Rounded in 16-bit lanes: every intermediate of the rule stays
// below 65536 for products of two bytes, so the lanes give the same bytes.
__m128i DivideBy255Lanes(__m128i x) {
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Two pixels (8 lanes) of source over destination; source already scaled.
__m128i BlendLanes(__m128i src, __m128i dst) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  return _mm_add_epi16(src, DivideBy255Lanes(_mm_mullo_epi16(inverse, dst)));
}

// Four pixels at once; `k` < 255 scales the source first. Saturation comes
// from the final pack.
void BlendGroup(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t k) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  __m128i sLo = _mm_unpacklo_epi8(s, zero);
  __m128i sHi = _mm_unpackhi_epi8(s, zero);
  if (k != 255) {
    const __m128i scale = _mm_set1_epi16(static_cast<short>(k));
    sLo = DivideBy255Lanes(_mm_mullo_epi16(sLo, scale));
    sHi = DivideBy255Lanes(_mm_mullo_epi16(sHi, scale));
  }
  const __m128i lo = BlendLanes(sLo, _mm_unpacklo_epi8(d, zero));
  const __m128i hi = BlendLanes(sHi, _mm_unpackhi_epi8(d, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(lo, hi));
}
#else
void BlendGroup(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t k) {
  for (int i = 0; i < kGroup; ++i, dst += kBytesPerPixel, src += kBytesPerPixel) {
    std::uint8_t scaled[kBytesPerPixel];
    ScalePixel(src, k, scaled);
    BlendPixel(dst, scaled);
  }
}
#endif

// Skins are mostly runs of opaque and of empty pixels: at full strength an
// opaque group is copied, an empty one skipped, and only the soft edges are
// computed, four pixels at a time.
void BlendRow(std::uint8_t* dst, const std::uint8_t* src, int count, std::uint32_t k) {
  int i = 0;
  for (; i + kGroup <= count; i += kGroup) {
    std::uint8_t* d = dst + static_cast<std::size_t>(i) * kBytesPerPixel;
    const std::uint8_t* p = src + static_cast<std::size_t>(i) * kBytesPerPixel;
    const std::uint32_t w0 = Word(p), w1 = Word(p + 4), w2 = Word(p + 8), w3 = Word(p + 12);
    if ((w0 | w1 | w2 | w3) == 0) continue;
    if (k == 255 && (w0 & w1 & w2 & w3) >= kOpaqueWord) {
      std::memcpy(d, p, kGroup * kBytesPerPixel);
      continue;
    }
    BlendGroup(d, p, k);
  }
  for (; i < count; ++i) {
    const std::uint8_t* p = src + static_cast<std::size_t>(i) * kBytesPerPixel;
    if (Word(p) == 0) continue;
    std::uint8_t scaled[kBytesPerPixel];
    ScalePixel(p, k, scaled);
    BlendPixel(dst + static_cast<std::size_t>(i) * kBytesPerPixel, scaled);
  }
}

}  // namespace

void AlphaBlend(Surface& target, int x, int y, const Surface& source, std::uint8_t constantAlpha) {
  if (source.Empty() || target.Empty() || constantAlpha == 0) return;
  // Clip in 64 bits so that far-away positions cannot overflow.
  const long long left = std::max<long long>(x, 0);
  const long long top = std::max<long long>(y, 0);
  const long long right = std::min<long long>(static_cast<long long>(x) + source.Width(), target.Width());
  const long long bottom = std::min<long long>(static_cast<long long>(y) + source.Height(), target.Height());
  if (left >= right || top >= bottom) return;
  const int count = static_cast<int>(right - left);
  for (long long ty = top; ty < bottom; ++ty) {
    std::uint8_t* dst = target.PixelAt(static_cast<int>(left), static_cast<int>(ty));
    const std::uint8_t* src = source.PixelAt(static_cast<int>(left - x), static_cast<int>(ty - y));
    BlendRow(dst, src, count, constantAlpha);
  }
}

}  // namespace pinewick
