#pragma once

#include <cstdint>
#include <vector>

#include "countdown/date_time.h"
#include "platform/clock.h"
#include "support/event_loop.h"

namespace pinewick::testing {

// A change of the zone's offset from UTC, at a universal moment.
struct ZoneChange {
  DateTimeParts utc;
  int offsetMinutes = 0;  // east of UTC, from that moment on
};

// The wall clock over the loop's virtual time. Two counts are kept apart, as
// on a real system: the loop's own time (what timers run on) and the wall
// clock. SetNow moves the wall clock only; timers keep their schedule. The
// zone is UTC unless a test sets another.
class TestClock : public platform::Clock {
 public:
  // 2024-12-24 10:00:00 unless the test sets another moment.
  explicit TestClock(const TestEventLoop& loop);

  double Now() override;
  double NowUtc() override;
  // A time that occurs twice is its first; one that never occurs keeps the
  // offset before the change.
  double UtcFromLocal(double local) override;
  // The loop's own time.
  std::int64_t Milliseconds() override { return loop_.ElapsedMs(); }
  std::uint32_t Seed() override { return seed_; }

  // Sets the wall clock to this local moment (throws pinewick::Error if it
  // does not exist in the calendar).
  void SetNow(const DateTimeParts& moment);
  // Moves the wall clock only, by `ms` of real time.
  void MoveWallClock(std::int64_t ms) { utcStartMs_ += ms; }
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  DateTimeParts NowParts();
  // The zone: `baseOffsetMinutes` east of UTC, then the changes in order.
  // The wall clock keeps its universal time.
  void SetZone(int baseOffsetMinutes, std::vector<ZoneChange> changes);

 private:
  std::int64_t OffsetMsAt(std::int64_t utcMs) const;

  const TestEventLoop& loop_;
  std::int64_t utcStartMs_ = 0;  // universal time at the loop's time 0, ms since 1899-12-30
  std::int64_t baseOffsetMs_ = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> changes_;  // (utc ms, offset ms)
  std::uint32_t seed_ = 20241224;
};

// Central European time as the EU keeps it: +1, +2 from 01:00 UTC on the
// last Sunday of March to 01:00 UTC on the last Sunday of October.
std::vector<ZoneChange> CentralEuropeanChanges(int firstYear, int lastYear);

}  // namespace pinewick::testing
