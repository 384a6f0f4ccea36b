#pragma once

#include "imaging/surface.h"
#include "imaging/text_rasteriser.h"
#include "support/text_rasteriser.h"

namespace pinewick::bench {

inline constexpr const char* kCaption = "12 days, 05:07:09";

// Everything a redraw reads, made once: a 200 x 300 skin, mostly opaque with
// soft edges, and a 20 x 20 star, both premultiplied.
struct FrameAssets {
  FrameAssets();

  Surface skin;
  Surface star;
  Font font{"DS-Digital", 15, 0, 0x4080FF};
  TestTextRasteriser text;
};

// One redraw: a fresh transparent surface, the skin, the caption with its
// shadow beneath it, and eight stars at their brightness.
Surface ComposeFrame(FrameAssets& assets);

}  // namespace pinewick::bench
