/*
 * Blurs a surface in place, turns renders on white and on black into one premultiplied picture,
 * and composites text over a dimmed shadow. The blur sends each channel of the rows, then of the
 * columns, through one strided line routine, so the columns read bytes the rows have already
 * rounded. The two compositing steps walk both surfaces with a single byte index and so need them
 * equal in size.
 */
#include "sprite_reference.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace pinewick::reference {

namespace {

// Adding 1.5 * 2^52 leaves no room for fraction bits, so the addition itself rounds, ties to even,
// and the low 32 bits hold the integer in two's complement: 2.5 gives 2, 3.5 gives 4, -0.6 gives
// -1 and clamps to 0.
std::uint8_t RoundToByte(double v) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v + 0x1.8p52)));
  return static_cast<std::uint8_t>(std::clamp<std::int32_t>(low, 0, 255));
}

// `count` bytes `step` apart, blurred in place.
void BlurBytes(std::uint8_t* first, int count, std::ptrdiff_t step, const TBlurKernel& kernel) {
  // Copied first, because later sums still need neighbours the loop has overwritten.
  std::vector<std::uint8_t> in(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) in[static_cast<std::size_t>(j)] = first[j * step];
  for (int j = 0; j < count; ++j) {
    double sum = 0.0;
    for (int n = -kernel.Size; n <= kernel.Size; ++n) {
      const double w = kernel.Weights[static_cast<std::size_t>(n + kBlurKernelCentre)];
      sum += w * static_cast<double>(in[static_cast<std::size_t>(std::clamp(j + n, 0, count - 1))]);
    }
    first[j * step] = RoundToByte(sum);
  }
}

// Truncates: 100 at alpha 254 is 99.6 and becomes 99.
std::uint8_t Premultiply(std::uint32_t c, std::uint32_t alpha) { return static_cast<std::uint8_t>(c * alpha / 255u); }

}  // namespace

void GaussianBlur(Surface& surface, const TBlurKernel& kernel) {
  const int width = surface.Width(), height = surface.Height();
  const auto stride = static_cast<std::ptrdiff_t>(surface.Stride());
  for (int y = 0; y < height; ++y)
    for (int c = 0; c < kBytesPerPixel; ++c) BlurBytes(surface.ScanLine(y) + c, width, kBytesPerPixel, kernel);
  for (int x = 0; x < width; ++x)
    for (int c = 0; c < kBytesPerPixel; ++c) BlurBytes(surface.PixelAt(x, 0) + c, height, stride, kernel);
}

void ColourByCoverage(Surface& onWhite, const Surface& onBlack, Color color) {
  std::uint8_t* white = onWhite.Bits();
  const std::uint8_t* black = onBlack.Bits();
  for (std::size_t i = 0; i < onWhite.ByteSize(); i += kBytesPerPixel) {
    const auto d = [&](int c) { return static_cast<std::uint8_t>(white[i + c] - black[i + c]); };
    // A difference of 255 means nothing was drawn, alpha 0; no difference means alpha 255. A
    // negative one wraps: 10 - 20 counts as 246.
    const auto alpha = static_cast<std::uint8_t>(255u - (unsigned{d(kBlue)} + d(kGreen) + d(kRed)) / 3u);
    white[i + kBlue] = Premultiply(BlueOf(color), alpha);
    white[i + kGreen] = Premultiply(GreenOf(color), alpha);
    white[i + kRed] = Premultiply(RedOf(color), alpha);
    white[i + kAlpha] = alpha;
  }
}

void LayTextOverShadow(Surface& text, const Surface& shadow) {
  std::uint8_t* t = text.Bits();
  const std::uint8_t* s = shadow.Bits();
  for (std::size_t i = 0; i < text.ByteSize(); i += kBytesPerPixel) {
    // Read before the loop, which overwrites the text's alpha too.
    const std::uint32_t inverse = 255u - t[i + kAlpha];
    for (int c = 0; c < kBytesPerPixel; ++c) {
      const std::uint32_t scaled = DivideBy255Rounded(s[i + c] * 175u);
      const std::uint32_t out = t[i + c] + DivideBy255Rounded(inverse * scaled);
      t[i + c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(out, 255u));
    }
  }
}

}  // namespace pinewick::reference
