#include "app/findable.h"

#include "app/app_fixture.h"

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

// ---------------------------------------------------------------- the widget on changing displays

namespace testing {
namespace {

// The test screen is 1280 x 1024; its work area lacks a 40-pixel task bar.
const Monitor kScreen{{0, 0, 1280, 1024}, {0, 0, 1280, 984}, 96};
const Monitor kSecond{{1280, 0, 3200, 1080}, {1280, 0, 3200, 1080}, 96};
const Monitor kLeftOfIt{{-1280, -100, 0, 924}, {-1280, -100, 0, 924}, 96};
const Monitor kSmall{{0, 0, 800, 600}, {0, 0, 800, 560}, 96};
const Monitor kTiny{{0, 0, 800, 600}, {0, 0, 150, 200}, 96};

class AppFindable : public AppTest {
 protected:
  Point TopLeft() { return {os.Window().Bounds().left, os.Window().Bounds().top}; }
  // The top-left corner the settings keep.
  std::string SavedCorner() {
    const std::string norm = RegistryText("NormPos");
    return norm.substr(0, norm.find(',', norm.find(',') + 1));
  }
  bool WhollyInside(const Rect& area) {
    const Rect b = os.Window().Bounds();
    return b.left >= area.left && b.top >= area.top && b.right <= area.right && b.bottom <= area.bottom;
  }
};

TEST_F(AppFindable, AStoredPlaceNoMonitorShowsIsLeftForTheWorkAreaButKept) {
  const struct {
    const char* what;
    const char* stored;
    std::vector<Monitor> monitors;
    std::optional<Point> expected;  // none: where it was stored
  } cases[] = {
      {"its monitor unplugged", "2000,100,2200,430", {kScreen}, Point{1080, 100}},
      {"resolution lowered", "1000,500,1200,830", {kSmall}, Point{600, 238}},
      {"on a monitor left of the primary", "-700,100,-500,430", {kScreen, kLeftOfIt}, std::nullopt},
      {"that monitor unplugged", "-700,100,-500,430", {kScreen}, Point{0, 100}},
      {"a work area smaller than the widget", "500,500,700,830", {kTiny}, Point{0, 0}},
      {"a quarter still in view", "1180,100,1380,430", {kScreen}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (Started()) Stop();
    os.Registry().DeleteKey(kSettingsKey);
    os.Registry().SetString(kSettingsKey, "NormPos", c.stored);
    os.Screen().SetMonitors(c.monitors);
    Start();
    const std::string stored = c.stored;
    const std::string storedCorner = stored.substr(0, stored.find(',', stored.find(',') + 1));
    if (c.expected) {
      EXPECT_EQ(TopLeft(), *c.expected);
    } else {
      EXPECT_EQ(storedCorner, std::to_string(TopLeft().x) + "," + std::to_string(TopLeft().y));
    }
    // Shown where it was moved to, and the settings still hold the user's place.
    EXPECT_TRUE(os.Window().Visible());
    os.Tray().LeftClick();
    EXPECT_EQ(SavedCorner(), storedCorner);
    EXPECT_TRUE(MessageTexts().empty());
  }
}

TEST_F(AppFindable, TheUsersDragIsSavedAndAReturningMonitorBringsTheWidgetBack) {
  os.Registry().SetString(kSettingsKey, "NormPos", "2000,100,2200,430");
  os.Screen().SetMonitors({kScreen});
  Start();
  ASSERT_EQ(TopLeft(), (Point{1080, 100}));

  // The monitor comes back: the widget goes back to its place.
  os.Screen().SetMonitors({kScreen, kSecond});
  os.Window().DisplaysChanged();
  EXPECT_EQ(TopLeft(), (Point{2000, 100}));

  // Unplugged again, and this time the user drags it: that place is the one saved.
  os.Screen().SetMonitors({kScreen});
  os.Window().DisplaysChanged();
  EXPECT_TRUE(WhollyInside(kScreen.workArea));
  os.Window().DragTo({300, 250});
  os.Tray().LeftClick();
  EXPECT_EQ(SavedCorner(), "300,250");
  os.Tray().LeftClick();
  // A later change of displays finds it in view and leaves it there.
  os.Screen().SetMonitors({kScreen, kSecond});
  os.Window().DisplaysChanged();
  EXPECT_EQ(TopLeft(), (Point{300, 250}));

  // The resolution lowered under it while it runs.
  os.Window().DragTo({1100, 700});
  os.Screen().SetMonitors({kSmall});
  os.Window().DisplaysChanged();
  EXPECT_TRUE(WhollyInside(kSmall.workArea));
  Restart();
  // The settings kept the dragged place; the start finds it out of view again.
  EXPECT_EQ(SavedCorner(), "1100,700");
  EXPECT_TRUE(WhollyInside(kSmall.workArea));
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
}  // namespace testing
}  // namespace pinewick
