#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/app_fixture.h"

namespace pinewick::testing {
namespace {

constexpr int kRefreshMs = 220;
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
constexpr int kMinutesPerDay = 24 * 60;

int CountItems(const ui::MenuItem& menu) {
  int count = menu.Count();
  for (int i = 0; i < menu.Count(); ++i) count += CountItems(menu.Item(i));
  return count;
}

struct Moment {
  int day = 0;
  int hour = 0;
  int minute = 0;
  friend bool operator==(const Moment&, const Moment&) = default;
};

std::ostream& operator<<(std::ostream& out, const Moment& m) {
  return out << m.day << "th " << m.hour << ":" << (m.minute < 10 ? "0" : "") << m.minute;
}

// A day of the widget as a user leaves it running: stars, shadow and a chime
// every half hour, the window shown throughout. The skin and caption are
// small so that the day's 392,728 redraws stay quick.
class AppSoak : public AppTest {
 protected:
  AppSoak() {
    os.AddSkin("snow", MakeOpaquePng(32, 40, {240, 250, 255, 255}));
    os.Registry().SetString(kSettingsKey, "FontSize", "1");
    os.Files().AddFile(os.Files().ExecutableFolder() + "star.png", MakeOpaquePng(3, 3, {255, 255, 200, 255}));
  }
};

TEST_F(AppSoak, ADayOfRefreshesAndChimesLeavesNothingBehind) {
  Start();  // 15 December, 10:20:30
  os.Window().KeepNewestFrames(2);
  ChooseFromTrayMenu({"Sounds", "Every Half Hour"});
  ASSERT_TRUE(W().ShowRandomStars1->Checked());
  ASSERT_TRUE(W().DisplayShadow1->Checked());
  ASSERT_TRUE(W().EveryHalfHour1->Checked());
  ASSERT_TRUE(os.Window().Visible());
  ASSERT_EQ(os.Loop().ElapsedMs(), 0);

  os.Tray().RightClick({500, 700});
  const std::string menuShown = os.Menus().LastShownText();
  const int menuItems = CountItems(W().PopupMenu1.Items());
  const int registryHandles = os.Registry().OpenHandleCount();
  const int timers = os.Loop().ActiveTimerCount();
  const std::int64_t framesBefore = os.Window().FrameCount();
  const std::string folder = os.SoundPath("JingleBells");

  std::vector<Moment> chimes;
  int mostDevices = 0;
  int mostTimers = timers;
  int menuOpenings = 0;
  int lastCheckedHour = os.Clock().NowParts().hour;
  const std::int64_t steps = (kDayMs + kRefreshMs - 1) / kRefreshMs;
  for (std::int64_t step = 0; step < steps; ++step) {
    Advance(kRefreshMs);
    const DateTimeParts now = os.Clock().NowParts();
    for (const std::string& line : os.Sound().Log()) {
      if (line.rfind("open ", 0) != 0) continue;
      EXPECT_EQ(line, "open " + folder);
      EXPECT_LT(now.second * 1000 + now.millisecond, kRefreshMs) << "a chime after its minute's first tick";
      chimes.push_back({now.day, now.hour, now.minute});
    }
    os.Sound().ClearLog();
    mostDevices = std::max(mostDevices, os.Sound().OpenDevices());
    mostTimers = std::max(mostTimers, os.Loop().ActiveTimerCount());

    // Once every simulated hour, at a quarter past, well after a chime has faded.
    if (now.minute == 15 && now.hour != lastCheckedHour) {
      lastCheckedHour = now.hour;
      ++menuOpenings;
      os.Tray().RightClick({500, 700});
      ASSERT_EQ(os.Menus().LastShownText(), menuShown) << "hour " << now.hour;
      ASSERT_EQ(CountItems(W().PopupMenu1.Items()), menuItems) << "hour " << now.hour;
      ASSERT_EQ(os.Registry().OpenHandleCount(), registryHandles) << "hour " << now.hour;
      ASSERT_EQ(os.Loop().ActiveTimerCount(), timers) << "hour " << now.hour;
    }
  }

  EXPECT_EQ(menuOpenings, 24);
  // At most one frame per refresh tick, none where nothing changed; the menu
  // openings draw nothing.
  EXPECT_LE(os.Window().FrameCount() - framesBefore, steps);
  EXPECT_GE(os.Window().FrameCount() - framesBefore, kDayMs / 1000) << "the caption changes every second";
  EXPECT_LE(os.Window().Frames().size(), 2u);
  EXPECT_EQ(mostDevices, 1);
  EXPECT_EQ(mostTimers, timers + 1);  // the fade timer, while a chime swells and fades
  EXPECT_TRUE(MessageTexts().empty());

  // From 10:30 on the 15th to 10:00 on the 16th, every half hour.
  std::vector<Moment> expected;
  for (int minutes = 10 * 60 + 30; minutes <= kMinutesPerDay + 10 * 60; minutes += 30) {
    expected.push_back({15 + minutes / kMinutesPerDay, minutes % kMinutesPerDay / 60, minutes % 60});
  }
  ASSERT_EQ(expected.size(), 48u);
  EXPECT_EQ(chimes, expected);
}

}  // namespace
}  // namespace pinewick::testing
