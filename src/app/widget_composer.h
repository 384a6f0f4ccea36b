#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/stars.h"
#include "app/widget_layout.h"
#include "imaging/AlphaBitmap.h"
#include "imaging/surface.h"
#include "imaging/text_rasteriser.h"
#include "platform/geometry.h"

namespace pinewick {

// Everything one redraw shows.
struct WidgetScene {
  const Surface* skin = nullptr;  // null: the caption stands alone
  const Surface* star = nullptr;
  // Changes whenever the skin or the star picture is replaced.
  std::uint64_t picturesVersion = 0;
  std::string_view caption;
  Font font;
  bool shadow = false;
  bool showCaption = true;
  bool showStars = true;
  const StarSlots* stars = nullptr;
};

struct ComposedPicture {
  const Surface* picture = nullptr;
  WidgetLayout layout;
  // New as a whole: the first picture, another size, another skin or font.
  bool whole = true;
  // Otherwise where it differs from the picture composed before; none when
  // the two are the same.
  std::vector<platform::Rect> changed;
};

// Composes the widget's picture as the straightforward way does (a
// transparent surface, the skin, the caption sprite beneath it, the stars),
// byte for byte, but keeps what did not change: the sprite until its text,
// font or shadow changes, the skin and caption laid together until one of
// them changes, and the picture itself, on which only the stars' rectangles
// are redrawn. Nothing is kept by time.
class WidgetComposer {
 public:
  ComposedPicture Compose(TextRasteriser& text, const WidgetScene& scene);
  // The next picture counts as new as a whole (the last may never have
  // reached the screen).
  void Forget() { frameValid_ = false; }

 private:
  struct SpriteKey {
    std::string caption;
    Font font;
    bool shadow = false;
    friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
  };
  struct BaseKey {
    std::uint64_t picturesVersion = 0;
    const Surface* skin = nullptr;
    int width = 0;
    int height = 0;
    int skinX = 0;
    int captionX = 0;
    bool showCaption = false;
    friend bool operator==(const BaseKey&, const BaseKey&) = default;
  };

  // Returns whether the sprite changed.
  bool UpdateSprite(TextRasteriser& text, const WidgetScene& scene);
  int ZeroWidth(TextRasteriser& text, const Font& font);

  bool spriteValid_ = false;
  SpriteKey spriteKey_;
  CaptionScratch sprite_;
  bool zeroValid_ = false;
  Font zeroFont_;
  int zeroWidth_ = 0;
  bool baseValid_ = false;
  BaseKey baseKey_;
  Surface base_;  // the skin and the caption, no stars
  bool frameValid_ = false;
  Surface frame_;
  StarMarks marks_{};
};

}  // namespace pinewick
