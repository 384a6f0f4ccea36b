#pragma once

#include <cstdint>

namespace pinewick::platform {

// No call throws.
class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall-clock time as a date-time value (days since 1899-12-30).
  virtual double Now() = 0;
  // Milliseconds since an arbitrary start, never going back; the time that
  // timers run on, untouched by changes of the wall clock.
  virtual std::int64_t Milliseconds() = 0;
  // A value that differs between runs, for seeding.
  virtual std::uint32_t Seed() = 0;
};

}  // namespace pinewick::platform
