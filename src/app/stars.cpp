#include "app/stars.h"

#include <algorithm>

#include "imaging/AlphaBitmap.h"

namespace pinewick {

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
    s.Brightness = std::clamp(s.Brightness, 0, kStarPeak);
  }
}

void DrawStars(Surface& surface, const StarSlots& stars, const Surface& star) {
  for (const TStarSlot& s : stars) {
    if (!IsOpaqueAt(surface, s.X, s.Y)) continue;
    const auto alpha = static_cast<std::uint8_t>(s.Brightness);
    AlphaBlend(surface, s.X - star.Width() / 2, s.Y - star.Height() / 2, star, alpha);
  }
}

}  // namespace pinewick
