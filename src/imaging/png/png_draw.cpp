/*
 * Blends the decoded RGBA rows onto a surface in place, over the top-left rectangle that both
 * share.
 */
#include <algorithm>
#include <cstddef>

#include "imaging/png/png_image.h"

namespace pinewick {

void PngImage::Draw(Surface& target) const {
  const int width = std::min(width_, target.Width());
  const int height = std::min(height_, target.Height());
  for (int y = 0; y < height; ++y) {
    // The stride is the picture's full width, even when clipping draws fewer columns.
    const std::uint8_t* src = rgba_.Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) * 4;
    std::uint8_t* dst = target.ScanLine(y);
    for (int x = 0; x < width; ++x, src += 4, dst += kBytesPerPixel) {
      const unsigned a = src[3];
      if (a == 255) {
        dst[kRed] = src[0];
        dst[kGreen] = src[1];
        dst[kBlue] = src[2];
      } else if (a != 0) {
        // With s = 200, f = 100 and a = 128: (25600 + 12700 + 255) >> 8 = 150. The weights sum to
        // 255, so the largest sum, 65280, gives 255 and fits the byte.
        const unsigned keep = 255 - a;
        dst[kRed] = static_cast<std::uint8_t>((src[0] * a + dst[kRed] * keep + 255) >> 8);
        dst[kGreen] = static_cast<std::uint8_t>((src[1] * a + dst[kGreen] * keep + 255) >> 8);
        dst[kBlue] = static_cast<std::uint8_t>((src[2] * a + dst[kBlue] * keep + 255) >> 8);
      }
      // a == 0 keeps the fill, which is what the formula gives too.
    }
  }
}

}  // namespace pinewick
