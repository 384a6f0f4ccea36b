/*
 * Builds a synthetic skin, star and caption and turns them into widget pictures for timing.
 * ComposeFrame redraws everything into a new surface on each call, while SteadyRedraws keeps its
 * composer, star state and simulated clock from one call to the next, so its calls depend on their
 * order. Both take their pictures, font and rasteriser from one FrameAssets.
 */
#include "frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "imaging/AlphaBitmap.h"

namespace pinewick::bench {

namespace {

// Alpha of a rounded shape with a soft rim `rim` pixels wide, from the
// distance (in 1/16 pixel) to the inner rectangle's edge.
std::uint8_t SoftEdge(int x, int y, int width, int height, int inset, int rim) {
  // Zero between the insets, growing outwards on either side. With width 200, inset 16 and rim 12,
  // x = 10 gives 6 and, on a middle row, alpha 127; x = 0 gives 16, past the rim, so alpha 0.
  const int dx = std::max({inset - x, x - (width - 1 - inset), 0});
  const int dy = std::max({inset - y, y - (height - 1 - inset), 0});
  const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  // Keeps the factor below from going negative, which would not convert to a byte.
  if (distance >= rim) return 0;
  return static_cast<std::uint8_t>(255.0 * (1.0 - distance / rim));
}

Surface MakeSkin() {
  constexpr int kWidth = 200, kHeight = 300;
  Surface colours(kWidth, kHeight), mask(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = colours.PixelAt(x, y);
      // Peaks at 120 + 134 = 254 on the last row, so the byte cannot wrap.
      p[kBlue] = static_cast<std::uint8_t>(120 + y * 135 / kHeight);
      p[kGreen] = static_cast<std::uint8_t>(60 + (x + y) % 90);
      p[kRed] = static_cast<std::uint8_t>(30 + x * 200 / kWidth);
      mask.PixelAt(x, y)[kAlpha] = SoftEdge(x, y, kWidth, kHeight, 16, 12);
    }
  }
  TransferAlpha(colours, mask);
  return colours;
}

Surface MakeStar() {
  constexpr int kSize = 20;
  Surface star(kSize, kSize), mask(kSize, kSize);
  star.Fill(MakeColor(255, 250, 200));
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Four points: bright where the product of the distances to the axes is small.
      const double dx = std::abs(x - 9.5), dy = std::abs(y - 9.5);
      // The product term cuts off the diagonals, the sum term shortens the points. Distances 0.5
      // and 0.5 give alpha 226, 4.5 and 0.5 give 68, 2.5 and 2.5 give 0.
      const double v = std::max(0.0, 1.0 - (dx * dy) / 6.0 - (dx + dy) / 14.0);
      mask.PixelAt(x, y)[kAlpha] = static_cast<std::uint8_t>(255.0 * std::min(1.0, v));
    }
  }
  TransferAlpha(star, mask);
  return star;
}

struct StarPlace {
  int x, y;
  std::uint8_t brightness;
};

constexpr StarPlace kStars[] = {{30, 40, 40},  {120, 60, 80},   {70, 120, 120}, {150, 150, 160},
                                {40, 200, 200}, {100, 230, 230}, {160, 250, 255}, {90, 20, 100}};

}  // namespace

FrameAssets::FrameAssets() : skin(MakeSkin()), star(MakeStar()) {}

Surface ComposeFrame(FrameAssets& assets) {
  const Surface caption = RenderCaptionSprite(assets.text, kCaption, assets.font, true, kBlack);
  Surface frame(assets.skin.Width(), assets.skin.Height() + caption.Height());
  frame.Fill(kBlack);
  AlphaBlend(frame, 0, 0, assets.skin, 255);
  AlphaBlend(frame, 10, assets.skin.Height(), caption, 255);
  for (const StarPlace& s : kStars) AlphaBlend(frame, s.x, s.y, assets.star, s.brightness);
  return frame;
}

// Keeps a reference, so the assets must outlive this object.
SteadyRedraws::SteadyRedraws(FrameAssets& assets) : assets_(assets) {}

int SteadyRedraws::Next() {
  constexpr std::int64_t kRefreshMs = 220;
  constexpr std::int64_t kStarStepMs = 25;
  constexpr std::int64_t kStartSeconds = 12 * 86400 + 5 * 3600 + 7 * 60 + 9;
  ms_ += kRefreshMs;
  // Counting steps from the start carries the remainder over: the first call runs 8 steps (220 /
  // 25), the second 9 (up to 440 / 25 = 17).
  for (; steps_ < ms_ / kStarStepMs; ++steps_) {
    StarTick(stars_, assets_.skin.Width(), assets_.skin.Height(),
             [this](int range) { return DrawBelow(engine_, range); });
  }
  // Whole seconds only: the first four calls show :09, the fifth, at 1100 ms, :08.
  const std::int64_t left = kStartSeconds - ms_ / 1000;
  char text[40];
  std::snprintf(text, sizeof text, "%lld days, %02lld:%02lld:%02lld", static_cast<long long>(left / 86400),
                static_cast<long long>(left % 86400 / 3600), static_cast<long long>(left % 3600 / 60),
                static_cast<long long>(left % 60));
  caption_ = text;
  WidgetScene scene;
  scene.skin = &assets_.skin;
  scene.star = &assets_.star;
  scene.caption = caption_;
  scene.font = assets_.font;
  scene.shadow = true;
  scene.stars = &stars_;
  const ComposedPicture composed = composer_.Compose(assets_.text, scene);
  return composed.whole ? -1 : static_cast<int>(composed.changed.size());
}

}  // namespace pinewick::bench
