#pragma once

#include <cstdint>

namespace pinewick::platform {

// No call throws.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall-clock time as a date-time value (days since 1899-12-30).
  virtual double Now() = 0;
  // Universal time, the same kind of value: local time less the zone's offset.
  virtual double NowUtc() = 0;
  // The universal moment of a local wall-clock time, by the zone's rules at
  // that time. A time that occurs twice or never (around a change of the
  // clocks) takes one of the two offsets.
  virtual double UtcFromLocal(double local) = 0;
  // Milliseconds since an arbitrary start, never going back; the time that
  // timers run on, untouched by changes of the wall clock.
  virtual std::int64_t Milliseconds() = 0;
  // A value that differs between runs, for seeding.
  virtual std::uint32_t Seed() = 0;
};

}  // namespace pinewick::platform
