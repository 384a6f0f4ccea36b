#pragma once

#include <cstdint>

#include "imaging/png/png_chunks.h"
#include "imaging/png/png_layout.h"

namespace pinewick::png_internal {

// Turns unfiltered rows into 8-bit RGBA (width * height * 4 bytes) and, when
// `alpha` is given, also into one alpha byte per pixel (width * height).
// Adam7 passes land on their pixels' places.
void ExpandPixels(const std::uint8_t* unfiltered, const ImageLayout& layout, const PngContents& contents,
                  std::uint8_t* rgba, std::uint8_t* alpha);

}  // namespace pinewick::png_internal
