#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "app/stars.h"
#include "app/widget_composer.h"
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

// One redraw the straightforward way: a fresh transparent surface, the skin,
// the caption with its shadow beneath it, and eight stars at their brightness.
Surface ComposeFrame(FrameAssets& assets);

// The running widget's redraws in their steady state, through the program's
// own composer: one every 220 ms, the caption a second on every 1000 ms, the
// eight stars stepped every 25 ms as the widget steps them.
class SteadyRedraws {
 public:
  explicit SteadyRedraws(FrameAssets& assets);
  // The next redraw; the rectangles it changed, or -1 for a whole picture.
  int Next();

 private:
  FrameAssets& assets_;
  WidgetComposer composer_;
  StarSlots stars_{};
  std::minstd_rand engine_{20241224};
  std::int64_t ms_ = 0;
  std::int64_t steps_ = 0;
  std::string caption_;
};

}  // namespace pinewick::bench
