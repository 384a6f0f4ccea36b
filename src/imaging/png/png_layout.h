#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/png/png_header.h"

namespace pinewick::png_internal {

// Larger pictures are refused before anything is allocated for them.
inline constexpr int kMaxDimension = 16384;
inline constexpr std::uint64_t kMaxDecodedBytes = std::uint64_t{256} << 20;

// One sub-image of the inflated data: the whole picture, or one Adam7 pass.
struct PassLayout {
  int x0 = 0, y0 = 0, dx = 1, dy = 1;  // where its pixels land in the picture
  int width = 0, height = 0;           // 0 for a pass with no pixels
  std::size_t rowBytes = 0;            // one row without its filter byte
  std::size_t offset = 0;              // of its first filter byte in the inflated data
};

struct ImageLayout {
  int channels = 0;
  int bitsPerPixel = 0;
  int filterStride = 0;  // bytes of one pixel for the filters, at least 1
  int passCount = 0;
  std::array<PassLayout, 7> passes{};
  std::uint64_t inflatedBytes = 0;  // filter bytes included
  std::uint64_t rgbaBytes = 0;
};

// The header's fields must already be valid; sizes are computed in 64 bits.
ImageLayout ComputeLayout(const PngHeader& header);

}  // namespace pinewick::png_internal
