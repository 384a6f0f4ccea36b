#pragma once

#include <string_view>

#include "imaging/color.h"
#include "imaging/surface.h"
#include "imaging/text_rasteriser.h"

namespace pinewick {

class PngImage;

// Black for a light colour (2 red + 5 green + blue >= 1024), white for a dark
// one. Only the low three bytes count; system colour values are not resolved.
Color ContrastColors(Color color);

// Moves a row-major cursor one pixel on: to the right, or to the start of the
// next row after the last column.
void StepPixel(int& x, int& y, int width);

// Over the PNG's size: each pixel's alpha becomes the PNG's and its colour
// bytes c become floor(c * alpha / 255). Throws pinewick::Error, changing
// nothing, for a PNG without an alpha channel (colour types other than 4 and
// 6) or a surface smaller than the PNG.
void ImportPngAlpha(Surface& surface, const PngImage& png);

// Over the target's size: alpha from the mask, colour bytes c become
// floor(c * alpha / 255). Throws pinewick::Error, changing nothing, when the
// mask is smaller than the target.
void TransferAlpha(Surface& target, const Surface& mask);

// The same text rendered on black and on white: alpha of `onBlack` becomes
// 255 - (dBlue + dGreen + dRed) / 3 with d = white - black modulo 256.
// Colour bytes stay. Throws pinewick::Error, changing nothing, when `onWhite`
// is smaller than `onBlack`.
void AlphaFromDifference(Surface& onBlack, const Surface& onWhite);

// Alpha above 155. Points outside the surface are not opaque.
bool IsOpaqueAt(const Surface& surface, int x, int y);

// The caption as a premultiplied sprite two pixels larger than the text in
// both directions: the text in the font's colour with its anti-aliased edges
// as partial alpha, optionally over a blurred shadow in `shadowColor`, offset
// by (2, 2), at 175/255 strength. Blurs with BlurKernel, which must be built.
Surface RenderCaptionSprite(TextRasteriser& text, std::string_view caption, const Font& font,
                            bool shadow, Color shadowColor);

// The surfaces a sprite is made in, kept from one sprite to the next so that
// a caption of the same size neither allocates nor clears fresh memory.
struct CaptionScratch {
  Surface sprite;
  Surface mask;
  Surface shadow;
};

// The same sprite, made in `scratch`; the result is scratch.sprite.
const Surface& RenderCaptionSprite(TextRasteriser& text, std::string_view caption, const Font& font, bool shadow,
                                   Color shadowColor, CaptionScratch& scratch);

}  // namespace pinewick
