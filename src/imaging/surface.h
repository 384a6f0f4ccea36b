#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/color.h"

namespace pinewick {

// Byte offsets inside one pixel: blue, green, red, alpha.
inline constexpr int kBlue = 0;
inline constexpr int kGreen = 1;
inline constexpr int kRed = 2;
inline constexpr int kAlpha = 3;
inline constexpr int kBytesPerPixel = 4;

// A 32-bit picture, rows from the top, colour premultiplied by alpha once an
// alpha operation has run on it. Fills leave alpha at 0, so a black fill is
// fully transparent.
class Surface {
 public:
  Surface() = default;
  Surface(int width, int height) { Resize(width, height); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  // Content after a resize is all zero bytes; callers fill before use anyway.
  void Resize(int width, int height);
  void Fill(Color color);

  std::uint8_t* ScanLine(int y) { return bytes_.data() + RowOffset(y); }
  const std::uint8_t* ScanLine(int y) const { return bytes_.data() + RowOffset(y); }
  std::uint8_t* PixelAt(int x, int y) { return ScanLine(y) + static_cast<std::size_t>(x) * kBytesPerPixel; }
  const std::uint8_t* PixelAt(int x, int y) const {
    return ScanLine(y) + static_cast<std::size_t>(x) * kBytesPerPixel;
  }

  std::size_t Stride() const { return static_cast<std::size_t>(width_) * kBytesPerPixel; }
  std::uint8_t* Bits() { return bytes_.data(); }
  const std::uint8_t* Bits() const { return bytes_.data(); }
  std::size_t ByteSize() const { return bytes_.size(); }

  friend bool operator==(const Surface&, const Surface&) = default;

 private:
  std::size_t RowOffset(int y) const { return static_cast<std::size_t>(y) * Stride(); }

  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// Correctly rounded x / 255 for 0 <= x <= 255 * 255: the one division rule
// of the blend. 255 is odd, so there are no ties.
constexpr std::uint32_t DivideBy255Rounded(std::uint32_t x) {
  const std::uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

// Source-over blend of the whole of `source` onto `target` with its top-left
// corner at (x, y), no scaling, clipped to the target. Per channel, with k the
// constant alpha and r() the rounded division above:
//   s' = r(s * k), a' = r(a * k), out = s' + r((255 - a') * d)
// Alpha follows the same rule. Sources that are not premultiplied (colour with
// alpha 0) add their colour to the target; the sum saturates at 255.
void AlphaBlend(Surface& target, int x, int y, const Surface& source, std::uint8_t constantAlpha);

}  // namespace pinewick
