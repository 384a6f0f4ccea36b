#pragma once

#include <cstdint>

#include "countdown/date_time.h"
#include "platform/clock.h"
#include "support/event_loop.h"

namespace pinewick::testing {

// The wall clock over the loop's virtual time. Two counts are kept apart, as
// on a real system: the loop's own time (what timers run on) and the wall
// clock. SetNow moves the wall clock only; timers keep their schedule.
class TestClock : public platform::Clock {
 public:
  // 2024-12-24 10:00:00 unless the test sets another moment.
  explicit TestClock(const TestEventLoop& loop);

  double Now() override;
  // The loop's own time.
  std::int64_t Milliseconds() override { return loop_.ElapsedMs(); }
  std::uint32_t Seed() override { return seed_; }

  // Sets the wall clock to this moment (throws pinewick::Error if it does not exist).
  void SetNow(const DateTimeParts& moment);
  // Moves the wall clock only, by `ms`.
  void MoveWallClock(std::int64_t ms) { wallStartMs_ += ms; }
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  DateTimeParts NowParts();

 private:
  const TestEventLoop& loop_;
  std::int64_t wallStartMs_ = 0;  // wall clock at the loop's time 0, ms since 1899-12-30
  std::uint32_t seed_ = 20241224;
};

}  // namespace pinewick::testing
