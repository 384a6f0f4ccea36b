#pragma once

#include <cstdint>

#include "imaging/png/png_layout.h"

namespace pinewick::png_internal {

// Undoes the row filters in place, pass by pass; each row's bytes follow its
// filter byte. Throws pinewick::Error on an unknown filter type.
void Unfilter(std::uint8_t* data, const ImageLayout& layout);

}  // namespace pinewick::png_internal
