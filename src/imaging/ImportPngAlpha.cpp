/*
 * Multiplies the colour bytes of a surface by the alpha of a PNG and stores that alpha beside
 * them, which makes the pixels premultiplied. The checks of colour type, size and alpha rows run
 * before the first write, so a throw leaves the surface as it was. Pixels beyond the PNG's width
 * or height keep their bytes. A second call would scale the colours again.
 */
#include <string>

#include "base/error.h"
#include "imaging/AlphaBitmap.h"
#include "imaging/png/png_image.h"

namespace pinewick {

void ImportPngAlpha(Surface& surface, const PngImage& png) {
  const PngColorType type = png.ColorType();
  if (type != PngColorType::kGreyAlpha && type != PngColorType::kRgbAlpha) {
    throw Error("ImportPngAlpha: the PNG has no alpha channel (colour type " +
                std::to_string(static_cast<int>(type)) + ")");
  }
  if (png.Width() <= 0 || png.Height() <= 0) return;
  if (surface.Width() < png.Width() || surface.Height() < png.Height()) {
    throw Error("ImportPngAlpha: surface of " + std::to_string(surface.Width()) + " x " +
                std::to_string(surface.Height()) + " is smaller than the PNG of " + std::to_string(png.Width()) +
                " x " + std::to_string(png.Height()));
  }
  for (int y = 0; y < png.Height(); ++y) {
    if (png.AlphaScanline(y) == nullptr) throw Error("ImportPngAlpha: the PNG has no alpha for row " + std::to_string(y));
  }
  const int width = png.Width();
  for (int y = 0; y < png.Height(); ++y) {
    const std::uint8_t* alpha = png.AlphaScanline(y);
    std::uint8_t* row = surface.ScanLine(y);
    for (int x = 0; x < width; ++x, row += kBytesPerPixel) {
      const unsigned a = alpha[x];
      // The division truncates: 200 at alpha 128 gives 25600 / 255 = 100, while alpha 255 keeps
      // the byte.
      row[kBlue] = static_cast<std::uint8_t>(row[kBlue] * a / 255u);
      row[kGreen] = static_cast<std::uint8_t>(row[kGreen] * a / 255u);
      row[kRed] = static_cast<std::uint8_t>(row[kRed] * a / 255u);
      row[kAlpha] = static_cast<std::uint8_t>(a);
    }
  }
}

}  // namespace pinewick
