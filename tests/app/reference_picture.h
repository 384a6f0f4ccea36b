#pragma once

#include <string_view>

#include "app/stars.h"
#include "imaging/surface.h"
#include "imaging/text_rasteriser.h"

namespace pinewick::testing {

// The widget's picture composed the straightforward way, from nothing, as
// every redraw once did: a fresh transparent surface, the skin, the caption
// sprite beneath it, then the stars. Kept pictures must equal it byte for byte.
Surface ReferencePicture(TextRasteriser& text, const Surface* skin, const Surface& star, std::string_view caption,
                         const Font& font, bool shadow, bool showCaption, bool showStars, const StarSlots& stars);

}  // namespace pinewick::testing
