#include "app/findable.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

namespace pinewick {
namespace {

using platform::Monitor;
using platform::Point;
using platform::Rect;

// 1920 x 1080 with a 40-pixel task bar at the bottom.
const Monitor kPrimary{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96};
// To the right of it, 2560 x 1440, no task bar.
const Monitor kRight{{1920, 0, 4480, 1440}, {1920, 0, 4480, 1440}, 144};
// To the left, above the primary's top: negative coordinates.
const Monitor kLeft{{-1280, -200, 0, 824}, {-1280, -200, 0, 824}, 96};
// The primary at a lower resolution.
const Monitor kLowered{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, 96};

Rect Widget(int left, int top, int width = 200, int height = 322) { return {left, top, left + width, top + height}; }

TEST(FindablePosition, MovesOnlyAWidgetTooLittleOfWhichCanBeSeen) {
  const struct {
    const char* what;
    Rect widget;
    std::vector<Monitor> monitors;
    std::optional<Point> expected;
  } cases[] = {
      {"well inside", Widget(300, 200), {kPrimary}, std::nullopt},
      {"on the second monitor", Widget(3000, 500), {kPrimary, kRight}, std::nullopt},
      {"that monitor unplugged: the nearest edge of the primary", Widget(3000, 500), {kPrimary}, Point{1720, 500}},
      {"resolution lowered", Widget(1700, 900), {kLowered}, Point{1080, 662}},
      {"on the left monitor, negative coordinates", Widget(-900, -150), {kPrimary, kLeft}, std::nullopt},
      {"above the left monitor", Widget(-900, -1000), {kPrimary, kLeft}, Point{-900, -200}},
      {"across two monitors, half on each", Widget(1820, 100), {kPrimary, kRight}, std::nullopt},
      {"a quarter showing stays", Widget(1870, 100, 200, 322), {kPrimary}, std::nullopt},
      {"less than a quarter moves", Widget(1871, 100, 200, 322), {kPrimary}, Point{1720, 100}},
      {"behind the task bar but for 40 rows", Widget(300, 1000), {kPrimary}, Point{300, 718}},
      {"a small widget wholly in view", Widget(10, 10, 30, 30), {kPrimary}, std::nullopt},
      {"a small widget half out", Widget(-15, 10, 30, 30), {kPrimary}, Point{0, 10}},
      {"larger than the work area", Widget(5000, 5000, 2000, 1200), {kPrimary}, Point{0, 0}},
      {"far out in stored settings", Widget(INT_MAX - 400, INT_MIN + 10), {kPrimary, kRight}, Point{4280, 0}},
      {"no monitor at all", Widget(300, 200), {}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FindablePosition(c.widget, c.monitors), c.expected) << c.what;
  }
}

// Wherever it is sent, the widget is findable there.
TEST(FindablePosition, APositionItGivesIsFindable) {
  const std::vector<Monitor> layouts[] = {{kPrimary}, {kLowered}, {kPrimary, kRight, kLeft}};
  for (const auto& monitors : layouts) {
    for (int x = -6000; x <= 6000; x += 750) {
      for (int y = -3000; y <= 3000; y += 500) {
        const std::optional<Point> moved = FindablePosition(Widget(x, y), monitors);
        if (!moved) continue;
        EXPECT_EQ(FindablePosition(Widget(moved->x, moved->y), monitors), std::nullopt) << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace pinewick
