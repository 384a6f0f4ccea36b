/*
 * Nearest-neighbour scaling: each target pixel copies four bytes from its scaled position rounded
 * down, so shrinking 4 columns to 2 reads columns 0 and 2.
 */
#include "imaging/resample.h"
namespace pinewick {
void ResamplePremultiplied(const Surface& source, int width, int height, Surface& target) {
  target.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto* s = source.PixelAt(x * source.Width() / width, y * source.Height() / height);
      auto* d = target.PixelAt(x, y);
      for (int c = 0; c < 4; ++c) d[c] = s[c];
    }
}
}
