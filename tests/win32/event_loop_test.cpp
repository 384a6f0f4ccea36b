/*
 * These tests check the event loop's timers, ids and quitting against the thread's real message
 * queue. Callbacks count into locals, and the ticks are delivered by the loop's own Run, by a
 * message box or by the test pump. The queue outlives each loop, so a quit has to be used up by a
 * Run or it would end a later one.
 */
#include "platform/win32/event_loop.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "win32/message_pump.h"

namespace pinewick::win32 {
namespace {

// Ends Run after `ms` even when the test's own ending fails.
platform::TimerId QuitAfter(Win32EventLoop& loop, int ms) {
  // The timer repeats like any other, so the caller must stop it by the id returned.
  return loop.StartTimer(ms, [&loop] { loop.Quit(); });
}

TEST(EventLoop, TimerTicksUntilItStopsItself) {
  Win32EventLoop loop;
  int ticks = 0;
  // Declared before the callback that captures it by reference; the id is assigned before Run
  // delivers the first tick.
  platform::TimerId id = 0;
  id = loop.StartTimer(10, [&] {
    if (++ticks == 3) loop.StopTimer(id);
  });
  int otherTicks = 0;
  const platform::TimerId other = loop.StartTimer(15, [&] { ++otherTicks; });
  const platform::TimerId quit = QuitAfter(loop, 400);
  loop.Run();

  EXPECT_EQ(ticks, 3);
  // About 26 ticks fit into 400 ms, so five leaves room for a slow machine.
  EXPECT_GE(otherTicks, 5) << "the other timer keeps ticking";
  loop.StopTimer(other);
  loop.StopTimer(quit);
  EXPECT_EQ(loop.ActiveTimerCount(), 0);
}

TEST(EventLoop, IdsAreNeverZeroAndNeverShared) {
  Win32EventLoop loop;
  std::set<platform::TimerId> ids;
  // Nothing pumps messages here, so no tick arrives; the ids alone matter.
  for (int i = 0; i < 5; ++i) ids.insert(loop.StartTimer(1000, [] {}));
  const platform::TimerId first = *ids.begin();
  loop.StopTimer(first);
  const platform::TimerId again = loop.StartTimer(1000, [] {});
  EXPECT_EQ(ids.count(0), 0u);
  EXPECT_EQ(ids.size(), 5u);
  // The set still holds the stopped id besides the four live ones, so one lookup covers both.
  EXPECT_EQ(ids.count(again), 0u) << "a stopped timer's id is not handed out again";
  loop.StopTimer(12345);  // not a timer: nothing happens
  EXPECT_EQ(loop.ActiveTimerCount(), 5);
}

TEST(EventLoop, IntervalsBelowOneMillisecondAreRefused) {
  Win32EventLoop loop;
  for (const int interval : {0, -1, -220}) {
    EXPECT_THROW(loop.StartTimer(interval, [] {}), std::invalid_argument) << interval;
  }
  EXPECT_EQ(loop.ActiveTimerCount(), 0);
}

TEST(EventLoop, QuitEndsRunAndRunCanStartAgain) {
  Win32EventLoop loop;
  loop.Quit();
  loop.Run();  // returns at once: the quit message waits in the queue

  int ticks = 0;
  const platform::TimerId id = loop.StartTimer(10, [&] {
    // The earlier quit must be gone by now, or this Run would return with no ticks.
    if (++ticks == 2) loop.Quit();
  });
  loop.Run();
  EXPECT_EQ(ticks, 2);
  loop.StopTimer(id);
}

TEST(EventLoop, TicksGoOnInsideAMessageBox) {
  Win32EventLoop loop;
  constexpr const char* kCaption = "Pinewick loop test";
  int ticks = 0;
  const platform::TimerId id = loop.StartTimer(20, [&] {
    // After a few ticks inside the box's own loop, answer it.
    if (++ticks == 4) {
      // The caption tells this box from other dialogs, which share the system class #32770.
      if (const HWND box = FindWindowA("#32770", kCaption)) PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
  });
  const int answer = MessageBoxA(nullptr, "waiting for ticks", kCaption, MB_OK);
  EXPECT_EQ(answer, IDOK);
  EXPECT_GE(ticks, 4);
  loop.StopTimer(id);
}

TEST(EventLoop, DestroyedLoopStopsItsTimers) {
  int ticks = 0;
  {
    Win32EventLoop loop;
    loop.StartTimer(5, [&] { ++ticks; });
  }
  // Sixty milliseconds would fit twelve ticks. The counter lives outside the inner scope, so a
  // stray tick would still have a valid place to count.
  testing::PumpFor(60);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace pinewick::win32
