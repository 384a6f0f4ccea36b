#include "imaging/surface.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// One row of the blend; k == 255 is the common case and skips the scaling.
template <bool kScaled>
void BlendRow(std::uint8_t* dst, const std::uint8_t* src, int count, std::uint32_t k) {
  for (int i = 0; i < count; ++i, dst += kBytesPerPixel, src += kBytesPerPixel) {
    const std::uint32_t a = kScaled ? DivideBy255Rounded(src[kAlpha] * k) : src[kAlpha];
    if (a == 0 && src[kBlue] == 0 && src[kGreen] == 0 && src[kRed] == 0) continue;
    // Opaque and unscaled: the rule gives the source bytes exactly.
    if (!kScaled && a == 255) {
      std::memcpy(dst, src, kBytesPerPixel);
      continue;
    }
    const std::uint32_t inverse = 255 - a;
    for (int c = 0; c < kBytesPerPixel; ++c) {
      const std::uint32_t s = c == kAlpha ? a : (kScaled ? DivideBy255Rounded(src[c] * k) : src[c]);
      const std::uint32_t out = s + DivideBy255Rounded(inverse * dst[c]);
      dst[c] = static_cast<std::uint8_t>(std::min<std::uint32_t>(out, 255));
    }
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
    if (constantAlpha == 255) {
      BlendRow<false>(dst, src, count, 255);
    } else {
      BlendRow<true>(dst, src, count, constantAlpha);
    }
  }
}

}  // namespace pinewick
