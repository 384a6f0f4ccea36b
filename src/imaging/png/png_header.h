#pragma once

#include <cstdint>
#include <span>

#include "imaging/png/png_image.h"

namespace pinewick {

// What the IHDR chunk says about a picture.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  PngColorType colorType = PngColorType::kGrey;
  bool interlaced = false;
};

// Checks the signature and the IHDR chunk (its CRC, the field values and the
// size limits) without decoding anything; throws pinewick::Error on a fault.
PngHeader ReadPngHeader(std::span<const std::uint8_t> file);

// "grey", "RGB", "palette", "grey with alpha", "RGB with alpha".
const char* PngColorTypeName(PngColorType type);

}  // namespace pinewick
