#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "imaging/surface.h"

namespace pinewick::testing {

// One pixel's bytes in memory order: blue, green, red, alpha.
using Bgra = std::array<std::uint8_t, 4>;

inline Bgra PixelOf(const Surface& surface, int x, int y) {
  const std::uint8_t* p = surface.PixelAt(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline void SetPixel(Surface& surface, int x, int y, Bgra bytes) {
  std::uint8_t* p = surface.PixelAt(x, y);
  for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = bytes[i];
}

}  // namespace pinewick::testing
