#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "imaging/surface.h"
#include "platform/geometry.h"

namespace pinewick {

// One twinkling star: centre on the composition surface, opacity, and phase.
struct TStarSlot {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Brightness = 0;
  std::int32_t Phase = 0;  // 0 idle, 1 rising, -1 falling

  friend bool operator==(const TStarSlot&, const TStarSlot&) = default;
};

inline constexpr int kStarCount = 8;
inline constexpr int kStarPhaseIdle = 0;
inline constexpr int kStarPhaseRising = 1;
inline constexpr int kStarPhaseFalling = -1;
inline constexpr int kStarStep = 10;
inline constexpr int kStarPeak = 255;

using StarSlots = std::array<TStarSlot, kStarCount>;

// Random(n): uniform from 0 to n - 1, and 0 when n is 0.
using RandomFunction = std::function<int(int)>;

// The window's Random(n) over its engine: one draw, scaled rather than taken
// modulo so that every value is equally likely; no draw when n <= 0.
int DrawBelow(std::minstd_rand& engine, int range);

void ResetStars(StarSlots& stars);

// One tick of the animation for a skin of the given size. Each step of a slot
// tests the state the step before it left, so a star rises on the tick it is
// placed and drops by 20 on the tick it turns.
void StarTick(StarSlots& stars, int skinWidth, int skinHeight, const RandomFunction& random);

// What one star did to the surface: the pixels it blended into (empty when
// it changed none) and at which strength.
struct StarMark {
  platform::Rect rect;
  int alpha = 0;
  friend bool operator==(const StarMark&, const StarMark&) = default;
};
using StarMarks = std::array<StarMark, kStarCount>;

// Blends the star picture centred on each slot whose position is opaque on
// `surface` as composed so far, with the slot's brightness as constant alpha.
// A position outside the surface is never opaque, so such a star is not drawn.
StarMarks DrawStars(Surface& surface, const StarSlots& stars, const Surface& star);

}  // namespace pinewick
