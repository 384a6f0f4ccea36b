/*
 * Works out where each pass of a PNG's inflated data lies and how big the whole is. Colour type
 * and bit depth give the bits per pixel; a pass's start and step in the picture give its width and
 * height, and these its row size. Passes lie back to back, so one running offset places each and
 * ends as the inflated total.
 */
#include "imaging/png/png_layout.h"

namespace pinewick::png_internal {
namespace {

struct Adam7Pass {
  int x0, y0, dx, dy;
};
constexpr std::array<Adam7Pass, 7> kAdam7 = {{
    {0, 0, 8, 8},
    {4, 0, 8, 8},
    {0, 4, 4, 8},
    {2, 0, 4, 4},
    {0, 2, 2, 4},
    {1, 0, 2, 2},
    {0, 1, 1, 2},
}};

int ChannelCount(PngColorType type) {
  switch (type) {
    case PngColorType::kGrey:
    case PngColorType::kPalette:
      return 1;
    case PngColorType::kGreyAlpha:
      return 2;
    case PngColorType::kRgb:
      return 3;
    case PngColorType::kRgbAlpha:
      return 4;
  }
  return 0;
}

// Counts the positions start, start + step, ... below size, rounding up: size 5, start 4, step 8
// gives (1 + 7) / 8 = 1.
int Span(int size, int start, int step) { return size > start ? (size - start + step - 1) / step : 0; }

}  // namespace

ImageLayout ComputeLayout(const PngHeader& header) {
  ImageLayout layout;
  layout.channels = ChannelCount(header.colorType);
  layout.bitsPerPixel = layout.channels * header.bitDepth;
  // 16-bit RGB has 48 bits, so 6 bytes; 1-bit grey would divide to 0 and takes 1.
  layout.filterStride = layout.bitsPerPixel >= 8 ? layout.bitsPerPixel / 8 : 1;
  layout.passCount = header.interlaced ? 7 : 1;
  std::uint64_t offset = 0;
  for (int p = 0; p < layout.passCount; ++p) {
    PassLayout& pass = layout.passes[static_cast<std::size_t>(p)];
    // Otherwise the pass keeps its default start 0 and step 1, so Span returns the full size.
    if (header.interlaced) {
      const Adam7Pass& a = kAdam7[static_cast<std::size_t>(p)];
      pass.x0 = a.x0;
      pass.y0 = a.y0;
      pass.dx = a.dx;
      pass.dy = a.dy;
    }
    pass.width = Span(header.width, pass.x0, pass.dx);
    pass.height = Span(header.height, pass.y0, pass.dy);
    pass.rowBytes = static_cast<std::size_t>((std::uint64_t{static_cast<std::uint32_t>(pass.width)} *
                                                  static_cast<std::uint32_t>(layout.bitsPerPixel) +
                                              7) /
                                             8);
    pass.offset = static_cast<std::size_t>(offset);
    // A pass without pixels has no rows, so no filter bytes either.
    if (pass.width > 0 && pass.height > 0) {
      offset += static_cast<std::uint64_t>(pass.height) * (pass.rowBytes + 1);
    }
  }
  layout.inflatedBytes = offset;
  layout.rgbaBytes = std::uint64_t{static_cast<std::uint32_t>(header.width)} *
                     static_cast<std::uint32_t>(header.height) * 4;
  return layout;
}

}  // namespace pinewick::png_internal
