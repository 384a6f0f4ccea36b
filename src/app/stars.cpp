/*
 * Moves the twinkling stars through their phases and blends them onto a surface. StarTick changes
 * the slots, while DrawStars only reads them and reports what each star altered, so drawing again
 * does not advance the animation.
 */
#include "app/stars.h"

#include <algorithm>

#include "imaging/AlphaBitmap.h"

namespace pinewick {

int DrawBelow(std::minstd_rand& engine, int range) {
  if (range <= 0) return 0;
  const auto span = static_cast<std::uint64_t>(std::minstd_rand::max() - std::minstd_rand::min()) + 1;
  // Shifted to start at 0, the draw stays below `span`, so the result stays below `range`: with
  // range 8, a draw of 1073741823 out of 2147483646 gives 4. The product needs 64 bits.
  const auto draw = static_cast<std::uint64_t>(engine() - std::minstd_rand::min());
  return static_cast<int>(draw * static_cast<std::uint64_t>(range) / span);
}

void ResetStars(StarSlots& stars) { stars.fill(TStarSlot{}); }

void StarTick(StarSlots& stars, int skinWidth, int skinHeight, const RandomFunction& random) {
  for (TStarSlot& s : stars) {
    if (s.Phase == kStarPhaseIdle) {
      s.X = random(skinWidth);
      s.Y = random(skinHeight);
      s.Brightness = random(kStarPeak);
      s.Phase = kStarPhaseRising;
    }
    if (s.Phase == kStarPhaseRising) {
      if (s.Brightness >= kStarPeak) {
        s.Phase = kStarPhaseFalling;
        s.Brightness -= kStarStep;
      } else {
        s.Brightness += kStarStep;
      }
    }
    if (s.Phase == kStarPhaseFalling) {
      if (s.Brightness <= 0) {
        s.Phase = kStarPhaseIdle;
      } else {
        s.Brightness -= kStarStep;
      }
    }
    // Steps of 10 can overshoot both ends: 250 rises to 260 and is held at 255, 5 falls to -5 and
    // is held at 0. DrawStars relies on this range when it narrows the brightness to eight bits.
    s.Brightness = std::clamp(s.Brightness, 0, kStarPeak);
  }
}

StarMarks DrawStars(Surface& surface, const StarSlots& stars, const Surface& star) {
  StarMarks marks{};
  for (std::size_t i = 0; i < stars.size(); ++i) {
    const TStarSlot& s = stars[i];
    if (!IsOpaqueAt(surface, s.X, s.Y)) continue;
    const auto alpha = static_cast<std::uint8_t>(s.Brightness);
    const int left = s.X - star.Width() / 2;
    const int top = s.Y - star.Height() / 2;
    AlphaBlend(surface, left, top, star, alpha);
    const platform::Rect rect{std::max(left, 0), std::max(top, 0), std::min(left + star.Width(), surface.Width()),
                              std::min(top + star.Height(), surface.Height())};
    // The blend leaves the surface as it was at strength 0 or with nothing inside it.
    if (alpha != 0 && rect.left < rect.right && rect.top < rect.bottom) marks[i] = {rect, alpha};
  }
  return marks;
}

}  // namespace pinewick
