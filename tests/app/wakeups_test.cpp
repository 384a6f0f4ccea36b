// How often the running widget wakes: what a desktop clock costs while it
// sits there all day.
#include <cstdint>

#include "app/app_fixture.h"

namespace pinewick::testing {
namespace {

class AppWakeups : public AppTest {
 protected:
  // Timer ticks in the next `ms`, all timers together.
  std::int64_t TicksOver(std::int64_t ms) {
    const std::int64_t before = os.Loop().TickCount();
    Advance(ms);
    return os.Loop().TickCount() - before;
  }
};

TEST_F(AppWakeups, ShownOnlyTheRefreshWakesAndHiddenAtMostOnceASecond) {
  Start();
  Advance(1000);
  // Stars and caption: the 220 ms refresh alone, no 25 ms star timer.
  EXPECT_EQ(TicksOver(22'000), 100);

  ChooseFromTrayMenu({"Show/Hide"});
  ASSERT_FALSE(os.Window().Visible());
  EXPECT_EQ(TicksOver(60'000), 60);

  ChooseFromTrayMenu({"Show/Hide"});
  ASSERT_TRUE(os.Window().Visible());
  EXPECT_EQ(TicksOver(22'000), 100);
}

TEST_F(AppWakeups, TheFadeTimerRunsOnlyWhileASoundSwellsOrFades) {
  Start();
  Advance(1000);
  ChooseFromTrayMenu({"Sounds", "JingleBells"});
  ASSERT_TRUE(W().tFade.Enabled());
  // It swells for 3 s and fades from 60 to below 5 by one a tick, then stops.
  Advance(10'000);
  EXPECT_FALSE(W().tFade.Enabled());
  EXPECT_EQ(TicksOver(22'000), 100);

  // A sound at a fixed volume: one idle tick, then the timer sleeps.
  os.AddSound("Carol", 60'000);
  ChooseFromTrayMenu({"Sounds", "Carol"});
  ASSERT_TRUE(W().tFade.Enabled());
  Advance(30);
  EXPECT_FALSE(W().tFade.Enabled());
  EXPECT_EQ(TicksOver(22'000), 100);
}

}  // namespace
}  // namespace pinewick::testing
