#include "cli/follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "support/clock.h"
#include "support/event_loop.h"

namespace pinewick::cli {
namespace {

using testing::TestClock;
using testing::TestEventLoop;

// The wall clock's whole seconds at each emit, for `count` emits, with the
// waits and the work between them as given.
class FollowRun {
 public:
  FollowRun() { clock_.SetNow({2026, 12, 16, 8, 41, 32, 250}); }

  std::vector<std::int64_t> Run(int count, const Sleep& sleep, std::int64_t workMs) {
    std::vector<std::int64_t> seconds;
    EverySecond(clock_, sleep, [&] {
      seconds.push_back(std::llround(clock_.NowUtc() * kMillisecondsPerDay) / 1000);
      loop_.Advance(workMs);
      return static_cast<int>(seconds.size()) < count;
    });
    return seconds;
  }

  TestEventLoop loop_;
  TestClock clock_{loop_};
};

void ExpectConsecutive(const std::vector<std::int64_t>& seconds) {
  for (std::size_t i = 1; i < seconds.size(); ++i) {
    ASSERT_EQ(seconds[i], seconds[i - 1] + 1) << "emit " << i;
  }
}

// An hour of late wakings and slow writes: one emit for each second, none
// twice and none missed, and the hour ends an hour later.
TEST(Follow, AnHourOfLateWakingsNeitherDriftsNorRepeats) {
  FollowRun run;
  int wakings = 0;
  const auto sleep = [&](std::int64_t ms) {
    EXPECT_GT(ms, 0);
    EXPECT_LE(ms, 1000);
    // Mostly a few milliseconds late, now and then a millisecond early.
    run.loop_.Advance(++wakings % 7 == 0 ? ms - 1 : ms + 3);
  };
  const std::int64_t start = run.loop_.ElapsedMs();
  const std::vector<std::int64_t> seconds = run.Run(3601, sleep, 9);
  ASSERT_EQ(seconds.size(), 3601u);
  ExpectConsecutive(seconds);
  // The first line at once, the last at the hour's last whole second, just after its start.
  EXPECT_GE(run.loop_.ElapsedMs() - start, 3600 * 1000 - 250);
  EXPECT_LT(run.loop_.ElapsedMs() - start, 3600 * 1000 - 250 + 20);
}

TEST(Follow, AWakingMoreThanASecondLateEmitsOnceAndGoesOn) {
  FollowRun run;
  int wakings = 0;
  const auto sleep = [&](std::int64_t ms) { run.loop_.Advance(++wakings == 3 ? ms + 4200 : ms + 1); };
  const std::vector<std::int64_t> seconds = run.Run(8, sleep, 2);
  ASSERT_EQ(seconds.size(), 8u);
  // Seconds 0, 1, 2, then the late waking lands four seconds on.
  const std::int64_t first = seconds[0];
  EXPECT_EQ(seconds, (std::vector<std::int64_t>{first, first + 1, first + 2, first + 7, first + 8, first + 9,
                                                first + 10, first + 11}));
}

TEST(Follow, AClockSetBackKeepsEmittingEverySecond) {
  FollowRun run;
  int wakings = 0;
  const auto sleep = [&](std::int64_t ms) {
    EXPECT_LE(ms, 1000);
    if (++wakings == 2) run.clock_.MoveWallClock(-3'600'000);
    run.loop_.Advance(ms);
  };
  const std::vector<std::int64_t> seconds = run.Run(5, sleep, 0);
  ASSERT_EQ(seconds.size(), 5u);
  EXPECT_EQ(seconds[1], seconds[0] + 1);
  EXPECT_EQ(seconds[2], seconds[1] - 3600 + 1);
  EXPECT_EQ(seconds[4], seconds[2] + 2);
}

TEST(Follow, AReaderGoneAtTheFirstLineEndsTheRunWithoutWaiting) {
  FollowRun run;
  int sleeps = 0;
  EverySecond(run.clock_, [&](std::int64_t) { ++sleeps; }, [] { return false; });
  EXPECT_EQ(sleeps, 0);
}

}  // namespace
}  // namespace pinewick::cli
