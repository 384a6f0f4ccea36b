#pragma once

#include "imaging/GBlur3.h"
#include "imaging/surface.h"

namespace pinewick {

// GaussianBlur(surface) with `kernel`, one channel at a time in 16-bit
// planes, for small symmetric kernels whose double sums are exact (the
// widget's kernel is one). Returns false, with the surface untouched, for a
// kernel it cannot take; the caller then blurs the general way. Needs SSE2;
// without it every kernel is refused.
bool BlurInPlanes(Surface& surface, const TBlurKernel& kernel);

}  // namespace pinewick
