#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace pinewick::qt {

// The system's clock in the zone of the process (TZ, else /etc/localtime), by
// the C library's rules of that zone. No toolkit: command-line tools use it.
double LocalNow();
double UniversalNow();
// A local time in a gap or an overlap of the zone gets one of the two
// offsets; a time outside the span of date-time values comes back unchanged.
double UniversalFromLocal(double local);

class LibcClock final : public platform::Clock {
 public:
  LibcClock();

  double Now() override { return LocalNow(); }
  double NowUtc() override { return UniversalNow(); }
  double UtcFromLocal(double local) override { return UniversalFromLocal(local); }
  // CLOCK_MONOTONIC since the clock was made.
  std::int64_t Milliseconds() override;
  std::uint32_t Seed() override;

 private:
  std::int64_t startMs_ = 0;
};

}  // namespace pinewick::qt
