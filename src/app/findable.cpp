/*
 * Decides whether a widget can still be seen well enough and, if not, where to move it.
 * FindablePosition tests the widget against the work areas with HoldsEnough; when none passes, it
 * picks the one nearest to the widget's centre, and Place fits the widget into it one axis at a
 * time.
 */
#include "app/findable.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace pinewick {

namespace {

constexpr int kFindableSide = 48;
constexpr int kFindableShare = 4;  // a quarter

using platform::Rect;

// Wide arithmetic throughout: coordinates come from stored settings and may be far out.
std::int64_t Width(const Rect& r) { return std::max<std::int64_t>(std::int64_t{r.right} - r.left, 0); }
std::int64_t Height(const Rect& r) { return std::max<std::int64_t>(std::int64_t{r.bottom} - r.top, 0); }

// Rectangles that do not meet come out with right below left or bottom below top; Width and Height
// turn that into 0, so two negative sides cannot multiply into a positive area.
Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::int64_t Area(const Rect& r) { return Width(r) * Height(r); }

bool HoldsEnough(const Rect& widget, const Rect& workArea) {
  const Rect seen = Intersection(widget, workArea);
  // For a 100 x 100 widget, 30 x 100 visible passes the area test (12000 >= 10000) but fails the
  // width test, 30 being under 48.
  return Area(seen) * kFindableShare >= Area(widget) &&
         Width(seen) >= std::min<std::int64_t>(kFindableSide, Width(widget)) &&
         Height(seen) >= std::min<std::int64_t>(kFindableSide, Height(widget));
}

// Squared distance from the widget's centre to the nearest point of `area`;
// in double, as the squares of far-out coordinates pass 64 bits.
double DistanceSquared(const Rect& widget, const Rect& area) {
  const double cx = (static_cast<double>(widget.left) + widget.right) / 2;
  const double cy = (static_cast<double>(widget.top) + widget.bottom) / 2;
  const double dx = std::max({area.left - cx, cx - area.right, 0.0});
  const double dy = std::max({area.top - cy, cy - area.bottom, 0.0});
  return dx * dx + dy * dy;
}

int Place(int start, std::int64_t size, int low, int high) {
  // Also keeps the clamp's bounds in order. For size 200 in 0 to 1920, a start of 3000 becomes
  // 1720.
  if (size >= std::int64_t{high} - low) return low;
  return static_cast<int>(std::clamp<std::int64_t>(start, low, high - size));
}

}  // namespace

std::optional<platform::Point> FindablePosition(const Rect& widget, std::span<const platform::Monitor> monitors) {
  if (monitors.empty()) return std::nullopt;
  if (std::any_of(monitors.begin(), monitors.end(),
                  [&widget](const platform::Monitor& m) { return HoldsEnough(widget, m.workArea); })) {
    return std::nullopt;
  }
  const platform::Monitor* nearest = &monitors.front();
  double best = std::numeric_limits<double>::infinity();
  for (const platform::Monitor& m : monitors) {
    const double d = DistanceSquared(widget, m.workArea);
    if (d < best) {
      best = d;
      nearest = &m;
    }
  }
  const Rect& area = nearest->workArea;
  return platform::Point{Place(widget.left, Width(widget), area.left, area.right),
                         Place(widget.top, Height(widget), area.top, area.bottom)};
}

}  // namespace pinewick
