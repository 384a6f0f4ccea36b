#include "support/clock.h"

namespace pinewick::testing {
namespace {

constexpr std::int64_t kMsPerDay = kMillisecondsPerDay;

// Exactly the value EncodeDateTime gives, so times compare equal.
std::int64_t WallMs(const DateTimeParts& moment) {
  EncodeDateTime(moment);  // throws for a moment that does not exist
  const auto days = static_cast<std::int64_t>(EncodeDate(moment.year, moment.month, moment.day));
  return days * kMsPerDay + ((std::int64_t{moment.hour} * 60 + moment.minute) * 60 + moment.second) * 1000 +
         moment.millisecond;
}

}  // namespace

TestClock::TestClock(const TestEventLoop& loop) : loop_(loop) { SetNow({2024, 12, 24, 10, 0, 0, 0}); }

double TestClock::Now() {
  const std::int64_t total = wallStartMs_ + loop_.ElapsedMs();
  return static_cast<double>(total / kMsPerDay) +
         static_cast<double>(total % kMsPerDay) / static_cast<double>(kMsPerDay);
}

DateTimeParts TestClock::NowParts() { return DecodeDateTime(Now()); }

void TestClock::SetNow(const DateTimeParts& moment) { wallStartMs_ = WallMs(moment) - loop_.ElapsedMs(); }

}  // namespace pinewick::testing
