#pragma once

#include "imaging/color.h"
#include "imaging/surface.h"

// The caption sprite's own pixel steps, each the same bytes as the public
// operations it stands for, in one pass.
namespace pinewick {

// AlphaFromDifference(onBlack, onWhite), a fill of onWhite with `color` and
// TransferAlpha(onWhite, onBlack) in one pass: onWhite ends as the colour
// layer. onBlack is only read. Both must be the same size.
void ColourByCoverage(Surface& onWhite, const Surface& onBlack, Color color);

// AlphaBlend(result, 0, 0, shadow, 175) onto a fully transparent result and
// then AlphaBlend(result, 0, 0, text, 255), in one pass over `text`: the
// first blend leaves the shadow scaled by 175/255, the second gives
//   min(255, text + r((255 - text alpha) * scaled shadow)).
// Both must be the same size.
void LayTextOverShadow(Surface& text, const Surface& shadow);

}  // namespace pinewick
