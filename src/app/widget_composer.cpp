/*
 * Builds the widget's picture in layers that are kept between calls: the caption sprite, a base of
 * skin and caption, and the frame, which is the base with the stars on it. Compose brings them up
 * to date in that order, since each is made from the one before, and reports either a whole new
 * picture or the rectangles that differ from the last frame. The picture it returns is the
 * composer's own frame, so the next Compose draws over it.
 */
#include "app/widget_composer.h"

#include <algorithm>
#include <cstring>

#include "imaging/AlphaBitmap.h"

namespace pinewick {

namespace {

constexpr std::uint8_t kOpaque = 255;

bool IsEmpty(const platform::Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

// The same coordinates address both surfaces and nothing is clipped here, so the rectangle must
// lie inside each of them.
void CopyRect(Surface& target, const Surface& source, const platform::Rect& r) {
  const auto bytes = static_cast<std::size_t>(r.right - r.left) * kBytesPerPixel;
  for (int y = r.top; y < r.bottom; ++y) std::memcpy(target.PixelAt(r.left, y), source.PixelAt(r.left, y), bytes);
}

void ClearRect(Surface& target, const platform::Rect& r) {
  const auto bytes = static_cast<std::size_t>(r.right - r.left) * kBytesPerPixel;
  for (int y = r.top; y < r.bottom; ++y) std::memset(target.PixelAt(r.left, y), 0, bytes);
}

// Keeps a star that changed without moving, whose old and new rectangles are equal, from being
// reported twice.
void AddOnce(std::vector<platform::Rect>& rects, const platform::Rect& r) {
  if (IsEmpty(r) || std::find(rects.begin(), rects.end(), r) != rects.end()) return;
  rects.push_back(r);
}

}  // namespace

bool WidgetComposer::UpdateSprite(TextRasteriser& text, const WidgetScene& scene) {
  if (spriteValid_ && spriteKey_.caption == scene.caption && spriteKey_.font == scene.font &&
      spriteKey_.shadow == scene.shadow) {
    return false;
  }
  // Half made if the rasteriser throws: not to be taken for the old one.
  spriteValid_ = false;
  RenderCaptionSprite(text, scene.caption, scene.font, scene.shadow, kBlack, sprite_);
  // The key owns a copy of the caption, because the scene holds only a view of text that may
  // change before the next call.
  spriteKey_ = {std::string(scene.caption), scene.font, scene.shadow};
  spriteValid_ = true;
  return true;
}

int WidgetComposer::ZeroWidth(TextRasteriser& text, const Font& font) {
  if (!zeroValid_ || !(zeroFont_ == font)) {
    zeroWidth_ = text.MeasureText(font, "0").width;
    zeroFont_ = font;
    zeroValid_ = true;
  }
  return zeroWidth_;
}

ComposedPicture WidgetComposer::Compose(TextRasteriser& text, const WidgetScene& scene) {
  const bool spriteChanged = UpdateSprite(text, scene);
  const int skinWidth = scene.skin ? scene.skin->Width() : 0;
  const int skinHeight = scene.skin ? scene.skin->Height() : 0;
  ComposedPicture result;
  result.layout = ComputeWidgetLayout(skinWidth, skinHeight, ZeroWidth(text, scene.font),
                                      static_cast<int>(scene.caption.size()), sprite_.sprite.Width(),
                                      sprite_.sprite.Height());
  const WidgetLayout& layout = result.layout;

  // The caption lies below the skin, so a new caption of the same size
  // touches only its own rows of the laid picture.
  const BaseKey baseKey{scene.picturesVersion, scene.skin, layout.width, layout.height,
                        layout.skinX, layout.captionX, scene.showCaption};
  const platform::Rect captionRows{0, layout.captionY, layout.width, layout.height};
  bool baseWhole = false;
  bool captionChanged = false;
  // The key holds no caption text: a new caption that leaves the layout as it was takes the
  // cheaper branch below.
  if (!baseValid_ || !(baseKey_ == baseKey)) {
    if (base_.Width() == layout.width && base_.Height() == layout.height) {
      base_.Fill(kBlack);
    } else {
      base_.Resize(layout.width, layout.height);
    }
    if (scene.skin) AlphaBlend(base_, layout.skinX, 0, *scene.skin, kOpaque);
    if (scene.showCaption) AlphaBlend(base_, layout.captionX, layout.captionY, sprite_.sprite, kOpaque);
    baseKey_ = baseKey;
    baseValid_ = true;
    baseWhole = true;
  } else if (spriteChanged && scene.showCaption && !IsEmpty(captionRows)) {
    // The sprite is blended, not copied, so the old caption must be erased first or it would show
    // through the new one.
    ClearRect(base_, captionRows);
    AlphaBlend(base_, layout.captionX, layout.captionY, sprite_.sprite, kOpaque);
    captionChanged = true;
  }

  const StarSlots noStars{};
  const StarSlots& stars = scene.showStars && scene.stars ? *scene.stars : noStars;
  const Surface emptyStar;
  const Surface& star = scene.star ? *scene.star : emptyStar;
  result.picture = &frame_;
  // After Forget the base may still be valid, yet the frame is copied afresh and reported as
  // whole.
  if (baseWhole || !frameValid_ || frame_.Width() != base_.Width() || frame_.Height() != base_.Height()) {
    frame_ = base_;
    marks_ = scene.showStars ? DrawStars(frame_, stars, star) : StarMarks{};
    frameValid_ = true;
    result.whole = true;
    return result;
  }

  // Back to the laid picture wherever a star was or the caption changed;
  // then the stars again, in their order, as the straightforward way draws them.
  for (const StarMark& mark : marks_) {
    if (!IsEmpty(mark.rect)) CopyRect(frame_, base_, mark.rect);
  }
  if (captionChanged) CopyRect(frame_, base_, captionRows);
  // All stars are drawn again, not only the changed ones: restoring one star's rectangle may have
  // wiped part of another that overlaps it.
  const StarMarks marks = scene.showStars ? DrawStars(frame_, stars, star) : StarMarks{};
  result.whole = false;
  if (captionChanged) AddOnce(result.changed, captionRows);
  // A star that moved reports two rectangles, the one it left and the one it now covers. The old
  // marks are needed for this, so they are replaced only after the loop.
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (marks[i] == marks_[i]) continue;
    AddOnce(result.changed, marks_[i].rect);
    AddOnce(result.changed, marks[i].rect);
  }
  marks_ = marks;
  return result;
}

}  // namespace pinewick
