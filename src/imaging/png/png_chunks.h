#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "imaging/png/png_header.h"

namespace pinewick::png_internal {

// Everything the pixel decoding needs from a file whose chunk structure has
// been checked: every CRC, the order rules, IEND present.
struct PngContents {
  PngHeader header;
  // Palette images: RGBA for each of the 256 possible indexes.
  std::array<std::uint8_t, 256 * 4> palette{};
  // Grey and RGB: the one transparent colour, low bit-depth bits only
  // (grey in [0]).
  bool hasTransparentColour = false;
  std::array<std::uint16_t, 3> transparentColour{};
  // The IDAT chunks' data, in file order, not copied.
  std::vector<std::span<const std::uint8_t>> imageData;
  std::uint64_t imageDataBytes = 0;
};

// Throws pinewick::Error naming the fault.
PngContents ReadChunks(std::span<const std::uint8_t> file);

}  // namespace pinewick::png_internal
