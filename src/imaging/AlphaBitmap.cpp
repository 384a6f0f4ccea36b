#include "imaging/AlphaBitmap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/error.h"
#include "imaging/GBlur3.h"
#include "imaging/png/png_image.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick {

namespace {

constexpr std::uint8_t Premultiply(std::uint32_t c, std::uint32_t alpha) {
  return static_cast<std::uint8_t>(c * alpha / 255u);
}

constexpr std::uint8_t AlphaOfDifference(const std::uint8_t* black, const std::uint8_t* white) {
  const auto d = [&](int c) { return static_cast<std::uint8_t>(white[c] - black[c]); };
  return static_cast<std::uint8_t>(255u - (unsigned{d(kBlue)} + d(kGreen) + d(kRed)) / 3u);
}

std::string SizeText(const Surface& s) { return std::to_string(s.Width()) + " x " + std::to_string(s.Height()); }

#if defined(__SSE2__)
// floor(x / 255) in each 16-bit lane, for x up to 255 * 255.
inline __m128i FloorDivide255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// DivideBy255Rounded in each 16-bit lane.
inline __m128i RoundDivide255(__m128i x) {
  const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
#endif

// AlphaFromDifference(onBlack, onWhite), a fill of onWhite with `color` and
// TransferAlpha(onWhite, onBlack) in one pass: onWhite ends as the colour
// layer. onBlack's alpha is not written, as nobody reads it afterwards.
void ColourByCoverage(Surface& onWhite, const Surface& onBlack, Color color) {
  const std::size_t bytes = onWhite.ByteSize();
  std::uint8_t* white = onWhite.Bits();
  const std::uint8_t* black = onBlack.Bits();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Four pixels at a time. Blue and red are worked out in the two 16-bit
  // halves of one lane, green and alpha (255 * a / 255) in the other, so
  // that the results land on their byte places with one shift.
  const __m128i low8 = _mm_set1_epi32(0xFF);
  const __m128i blueRed = _mm_set1_epi32(static_cast<int>(BlueOf(color) | (std::uint32_t{RedOf(color)} << 16)));
  const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(GreenOf(color) | (255u << 16)));
  for (; i + 16 <= bytes; i += 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(white + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(black + i));
    const __m128i d = _mm_sub_epi8(w, b);  // wraps like the byte arithmetic
    const __m128i sum = _mm_add_epi32(_mm_add_epi32(_mm_and_si128(d, low8), _mm_and_si128(_mm_srli_epi32(d, 8), low8)),
                                      _mm_and_si128(_mm_srli_epi32(d, 16), low8));
    // sum / 3 for sum <= 765: sum * 0xAAAB >> 17 is exact there.
    const __m128i third = _mm_srli_epi32(_mm_mulhi_epu16(sum, _mm_set1_epi32(0xAAAB)), 1);
    const __m128i alpha = _mm_sub_epi32(_mm_set1_epi32(255), third);
    const __m128i twice = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i br = FloorDivide255(_mm_mullo_epi16(twice, blueRed));
    const __m128i ga = FloorDivide255(_mm_mullo_epi16(twice, greenAlpha));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(white + i), _mm_or_si128(br, _mm_slli_epi32(ga, 8)));
  }
#endif
  for (; i < bytes; i += kBytesPerPixel) {
    const std::uint8_t alpha = AlphaOfDifference(black + i, white + i);
    white[i + kBlue] = Premultiply(BlueOf(color), alpha);
    white[i + kGreen] = Premultiply(GreenOf(color), alpha);
    white[i + kRed] = Premultiply(RedOf(color), alpha);
    white[i + kAlpha] = alpha;
  }
}

// AlphaBlend(result, 0, 0, shadow, 175) onto a fully transparent result and
// then AlphaBlend(result, 0, 0, text, 255), in one pass over `text`: the
// same per-channel rule, so the same bytes. The first blend leaves the
// shadow scaled by 175/255, the second gives
//   min(255, text + r((255 - text alpha) * scaled shadow)).
void LayTextOverShadow(Surface& text, const Surface& shadow) {
  const std::size_t bytes = text.ByteSize();
  std::uint8_t* t = text.Bits();
  const std::uint8_t* s = shadow.Bits();
  std::size_t i = 0;
#if defined(__SSE2__)
  // Two pixels per register in 16-bit lanes; packing saturates at 255.
  const __m128i zero = _mm_setzero_si128();
  const __m128i strength = _mm_set1_epi16(175);
  const __m128i full = _mm_set1_epi16(255);
  const auto mix = [&](__m128i text16, __m128i shadow16) {
    const __m128i scaled = RoundDivide255(_mm_mullo_epi16(shadow16, strength));
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(text16, 0xFF), 0xFF);
    return _mm_add_epi16(text16, RoundDivide255(_mm_mullo_epi16(_mm_sub_epi16(full, alpha), scaled)));
  };
  for (; i + 16 <= bytes; i += 16) {
    const __m128i over = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i low = mix(_mm_unpacklo_epi8(over, zero), _mm_unpacklo_epi8(under, zero));
    const __m128i high = mix(_mm_unpackhi_epi8(over, zero), _mm_unpackhi_epi8(under, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_packus_epi16(low, high));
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

}  // namespace

namespace {

// The pixel takes `alpha`, its colour scaled down to match.
void SetAlphaPremultiplied(std::uint8_t* pixel, std::uint8_t alpha) {
  pixel[kBlue] = Premultiply(pixel[kBlue], alpha);
  pixel[kGreen] = Premultiply(pixel[kGreen], alpha);
  pixel[kRed] = Premultiply(pixel[kRed], alpha);
  pixel[kAlpha] = alpha;
}

}  // namespace

Color ContrastColors(Color color) {
  const unsigned weight = 2u * RedOf(color) + 5u * GreenOf(color) + BlueOf(color);
  return weight >= 1024u ? kBlack : kWhite;
}

void StepPixel(int& x, int& y, int width) {
  if (x < width - 1) {
    ++x;
  } else {
    x = 0;
    ++y;
  }
}

void ImportPngAlpha(Surface& surface, const PngImage& png) {
  const PngColorType type = png.ColorType();
  if (type != PngColorType::kGreyAlpha && type != PngColorType::kRgbAlpha) {
    throw Error("ImportPngAlpha: the PNG has no alpha channel (colour type " +
                std::to_string(static_cast<int>(type)) + ")");
  }
  if (png.Width() <= 0 || png.Height() <= 0) return;
  if (surface.Width() < png.Width() || surface.Height() < png.Height()) {
    throw Error("ImportPngAlpha: surface of " + SizeText(surface) + " is smaller than the PNG of " +
                std::to_string(png.Width()) + " x " + std::to_string(png.Height()));
  }
  for (int y = 0; y < png.Height(); ++y) {
    if (png.AlphaScanline(y) == nullptr) throw Error("ImportPngAlpha: the PNG has no alpha for row " + std::to_string(y));
  }
  const int width = png.Width();
  for (int y = 0; y < png.Height(); ++y) {
    const std::uint8_t* alpha = png.AlphaScanline(y);
    std::uint8_t* row = surface.ScanLine(y);
    for (int x = 0; x < width; ++x, row += kBytesPerPixel) {
      const std::uint8_t a = alpha[x];
      SetAlphaPremultiplied(row, a);
    }
  }
}

void TransferAlpha(Surface& target, const Surface& mask) {
  if (target.Empty()) return;
  if (mask.Width() < target.Width() || mask.Height() < target.Height()) {
    throw Error("TransferAlpha: mask of " + SizeText(mask) + " is smaller than the target of " + SizeText(target));
  }
  const int width = target.Width();
  for (int y = 0; y < target.Height(); ++y) {
    std::uint8_t* row = target.ScanLine(y);
    const std::uint8_t* maskRow = mask.ScanLine(y);
    for (int x = 0; x < width; ++x, row += kBytesPerPixel, maskRow += kBytesPerPixel) {
      const std::uint8_t alpha = maskRow[kAlpha];
      SetAlphaPremultiplied(row, alpha);
    }
  }
}

void AlphaFromDifference(Surface& onBlack, const Surface& onWhite) {
  if (onBlack.Empty()) return;
  if (onWhite.Width() < onBlack.Width() || onWhite.Height() < onBlack.Height()) {
    throw Error("AlphaFromDifference: render on white of " + SizeText(onWhite) +
                " is smaller than the render on black of " + SizeText(onBlack));
  }
  const int width = onBlack.Width();
  for (int y = 0; y < onBlack.Height(); ++y) {
    std::uint8_t* black = onBlack.ScanLine(y);
    const std::uint8_t* white = onWhite.ScanLine(y);
    for (int x = 0; x < width; ++x, black += kBytesPerPixel, white += kBytesPerPixel) {
      black[kAlpha] = AlphaOfDifference(black, white);
    }
  }
}

bool IsOpaqueAt(const Surface& surface, int x, int y) {
  if (x < 0 || y < 0 || x >= surface.Width() || y >= surface.Height()) return false;
  return surface.PixelAt(x, y)[kAlpha] > 155;
}

Surface RenderCaptionSprite(TextRasteriser& text, std::string_view caption, const Font& font,
                            bool shadow, Color shadowColor) {
  const TextExtent extent = text.MeasureText(font, caption);
  const int width = extent.width + 2;
  const int height = extent.height + 2;
  Surface colour(width, height);
  Surface mask(width, height);
  Surface shadowLayer;

  if (shadow) {
    // Coverage of the shadow always comes from grey text.
    shadowLayer.Resize(width, height);
    shadowLayer.Fill(kWhite);
    text.PaintText(shadowLayer, font, kGrey, 2, 2, caption);
    mask.Fill(kBlack);
    text.PaintText(mask, font, kGrey, 2, 2, caption);
    ColourByCoverage(shadowLayer, mask, shadowColor);
    GaussianBlur(shadowLayer);
  }

  // Light colours are measured from black text, dark ones from white text.
  const Color drawing = ContrastColors(font.color);
  colour.Fill(kWhite);
  text.PaintText(colour, font, drawing, 0, 0, caption);
  mask.Fill(kBlack);
  text.PaintText(mask, font, drawing, 0, 0, caption);
  ColourByCoverage(colour, mask, font.color);

  // Without a shadow the text layer is the sprite: blending it onto a fully
  // transparent surface would give it back byte for byte.
  if (shadow) LayTextOverShadow(colour, shadowLayer);
  return colour;
}

}  // namespace pinewick
