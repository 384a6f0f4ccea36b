/*
 * Gives surfaces their alpha channel and builds caption sprites from rendered text. Alpha comes
 * from a PNG, from a mask surface or from the difference between renders on black and on white;
 * the first two also scale the colour bytes to premultiplied form. These functions check sizes
 * before they write, so a thrown Error leaves the surface as it was. RenderCaptionSprite paints
 * the text on a white and a black surface, colours it by coverage and, if asked, lays it over a
 * blurred shadow made the same way.
 */
#include "imaging/AlphaBitmap.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "base/error.h"
#include "imaging/GBlur3.h"
#include "imaging/png/png_image.h"
#include "imaging/sprite_layers.h"

namespace pinewick {

namespace {

constexpr std::uint8_t Premultiply(std::uint32_t c, std::uint32_t alpha) {
  // Rounds down: 200 at alpha 128 is 25600 / 255, giving 100. Alpha 255 leaves the byte unchanged,
  // and the result never exceeds alpha.
  return static_cast<std::uint8_t>(c * alpha / 255u);
}

constexpr std::uint8_t AlphaOfDifference(const std::uint8_t* black, const std::uint8_t* white) {
  // The less a pixel is covered, the more the background shows: 0 against 255 gives alpha 0, equal
  // bytes give 255, and 100 against 227 in each channel gives 255 - 127 = 128. The cast wraps a
  // negative difference, so white 9 below black 10 counts as 255.
  const auto d = [&](int c) { return static_cast<std::uint8_t>(white[c] - black[c]); };
  return static_cast<std::uint8_t>(255u - (unsigned{d(kBlue)} + d(kGreen) + d(kRed)) / 3u);
}

std::string SizeText(const Surface& s) { return std::to_string(s.Width()) + " x " + std::to_string(s.Height()); }

// The pixel takes `alpha`, its colour scaled down to match.
void SetAlphaPremultiplied(std::uint8_t* pixel, std::uint8_t alpha) {
  pixel[kBlue] = Premultiply(pixel[kBlue], alpha);
  pixel[kGreen] = Premultiply(pixel[kGreen], alpha);
  pixel[kRed] = Premultiply(pixel[kRed], alpha);
  pixel[kAlpha] = alpha;
}

}  // namespace

Color ContrastColors(Color color) {
  // The weights add up to 8, so the threshold is mid-grey: grey 128 gives 1024 and black, grey 127
  // gives 1016 and white.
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
  // All rows are checked before the first is written; a check inside the loop below could throw
  // with half the surface converted.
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

// The target's colour must not be premultiplied yet, or it would be scaled twice. The mask's own
// colour bytes play no part.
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
      // The colour needs no scaling here: what was drawn over black has already been darkened in
      // proportion to its coverage.
      black[kAlpha] = AlphaOfDifference(black, white);
    }
  }
}

bool IsOpaqueAt(const Surface& surface, int x, int y) {
  // Must precede PixelAt, so that points outside never reach it.
  if (x < 0 || y < 0 || x >= surface.Width() || y >= surface.Height()) return false;
  return surface.PixelAt(x, y)[kAlpha] > 155;
}

namespace {

// Whether the surface had to be made anew (all zero bytes then).
bool Fit(Surface& surface, int width, int height) {
  // A surface of the right size keeps its old pixels, so the caller must clear or fill it. Only an
  // exact match is reused, since the sprite's size is part of the result.
  if (surface.Width() == width && surface.Height() == height) return false;
  surface.Resize(width, height);
  return true;
}

}  // namespace

// The result refers to scratch.sprite, so it lasts as long as `scratch` and is overwritten by the
// next call with it. The mask serves twice, first for the shadow and then for the text, and must
// be black before each.
const Surface& RenderCaptionSprite(TextRasteriser& text, std::string_view caption, const Font& font, bool shadow,
                                   Color shadowColor, CaptionScratch& scratch) {
  const TextExtent extent = text.MeasureText(font, caption);
  // The two extra pixels make room for the shadow's offset and are added without a shadow too, so
  // switching it doesn't change the sprite's size.
  const int width = extent.width + 2;
  const int height = extent.height + 2;
  Surface& colour = scratch.sprite;
  Surface& mask = scratch.mask;
  Surface& shadowLayer = scratch.shadow;
  Fit(colour, width, height);
  // A new surface is all zero bytes, which is what a black fill leaves.
  if (!Fit(mask, width, height)) mask.Fill(kBlack);

  if (shadow) {
    // Coverage of the shadow always comes from grey text.
    Fit(shadowLayer, width, height);
    // White here and black in the mask: the same text on both gives ColourByCoverage its pair to
    // compare.
    shadowLayer.Fill(kWhite);
    text.PaintText(shadowLayer, font, kGrey, 2, 2, caption);
    text.PaintText(mask, font, kGrey, 2, 2, caption);
    ColourByCoverage(shadowLayer, mask, shadowColor);
    GaussianBlur(shadowLayer);
    // Without this the shadow's grey text would remain under the caption's and spoil its coverage.
    mask.Fill(kBlack);
  }

  // Light colours are measured from black text, dark ones from white text.
  const Color drawing = ContrastColors(font.color);
  // Also wipes what an earlier caption of the same size left in the reused surface.
  colour.Fill(kWhite);
  text.PaintText(colour, font, drawing, 0, 0, caption);
  text.PaintText(mask, font, drawing, 0, 0, caption);
  ColourByCoverage(colour, mask, font.color);

  // Without a shadow the text layer is the sprite: blending it onto a fully
  // transparent surface would give it back byte for byte.
  if (shadow) LayTextOverShadow(colour, shadowLayer);
  return colour;
}

Surface RenderCaptionSprite(TextRasteriser& text, std::string_view caption, const Font& font, bool shadow,
                            Color shadowColor) {
  CaptionScratch scratch;
  RenderCaptionSprite(text, caption, font, shadow, shadowColor, scratch);
  // The move is needed because a member of a local is not moved from by itself; without it the
  // pixels would be copied, if the type allows that.
  return std::move(scratch.sprite);
}

}  // namespace pinewick
