#pragma once

#include "imaging/GBlur3.h"
#include "imaging/color.h"
#include "imaging/surface.h"

// The caption sprite's pixel steps written the plain way, one byte at a time,
// as they were before they were vectorised: what the program's own versions
// must match byte for byte.
namespace pinewick::reference {

// Rows, then columns of the row-blurred result: each byte the double sum of
// weight[n] * in[clamp(j + n)], n ascending from 0.0, rounded half to even and
// saturated to 0..255.
void GaussianBlur(Surface& surface, const TBlurKernel& kernel);

// onWhite becomes `color` times the coverage measured from the two renders.
void ColourByCoverage(Surface& onWhite, const Surface& onBlack, Color color);

// The shadow at 175/255 under the text, as two AlphaBlend calls would lay them.
void LayTextOverShadow(Surface& text, const Surface& shadow);

}  // namespace pinewick::reference
