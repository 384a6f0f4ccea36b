#pragma once

#include "imaging/surface.h"

namespace pinewick {

// Scales a premultiplied BGRA picture to width x height into `target`.
// Each axis on its own: an area average with exact fractional coverage where
// it shrinks, Catmull-Rom (a = -0.5, sample centres at (i + 0.5) * src / dst
// - 0.5, border pixels repeated) where it grows, unchanged where it keeps its
// size. Weights are integers, so every compiler gives the same bytes, and each
// output's weights sum to exactly one: a uniform picture stays uniform. The
// result is clamped to 0..255 and colour to at most alpha, valid premultiplied
// data whatever the cubic's overshoot. The same size gives the source's bytes;
// a width or height <= 0, or an empty source, gives an empty target. `source`
// and `target` may be the same surface.
void ResamplePremultiplied(const Surface& source, int width, int height, Surface& target);

}  // namespace pinewick
