#include "support/clock.h"

namespace pinewick::testing {
namespace {

constexpr std::int64_t kMsPerDay = kMillisecondsPerDay;
constexpr std::int64_t kMsPerMinute = 60'000;

// Exactly the value EncodeDateTime gives, so times compare equal.
std::int64_t Ms(const DateTimeParts& moment) {
  EncodeDateTime(moment);  // throws for a moment that does not exist
  const auto days = static_cast<std::int64_t>(EncodeDate(moment.year, moment.month, moment.day));
  return days * kMsPerDay + ((std::int64_t{moment.hour} * 60 + moment.minute) * 60 + moment.second) * 1000 +
         moment.millisecond;
}

double DateTimeOf(std::int64_t ms) {
  return static_cast<double>(ms / kMsPerDay) + static_cast<double>(ms % kMsPerDay) / static_cast<double>(kMsPerDay);
}

std::int64_t MsOf(double value) { return Ms(DecodeDateTime(value)); }

// The day of the month of the last Sunday of that month.
int LastSunday(int year, int month) {
  const int last = month == 3 || month == 10 ? 31 : 30;
  // 1899-12-30 was a Saturday.
  const auto days = static_cast<std::int64_t>(EncodeDate(year, month, last));
  const auto weekday = static_cast<int>((days + 6) % 7);  // 0 Sunday
  return last - weekday;
}

}  // namespace

TestClock::TestClock(const TestEventLoop& loop) : loop_(loop) { SetNow({2024, 12, 24, 10, 0, 0, 0}); }

std::int64_t TestClock::OffsetMsAt(std::int64_t utcMs) const {
  std::int64_t offset = baseOffsetMs_;
  for (const auto& [at, after] : changes_) {
    if (utcMs >= at) offset = after;
  }
  return offset;
}

double TestClock::NowUtc() { return DateTimeOf(utcStartMs_ + loop_.ElapsedMs()); }

double TestClock::Now() {
  const std::int64_t utc = utcStartMs_ + loop_.ElapsedMs();
  return DateTimeOf(utc + OffsetMsAt(utc));
}

double TestClock::UtcFromLocal(double local) {
  const std::int64_t localMs = MsOf(local);
  // Offsets never change twice within a day: the one a day before and the
  // one a day after are all the candidates.
  const std::int64_t before = OffsetMsAt(localMs - kMsPerDay);
  const std::int64_t after = OffsetMsAt(localMs + kMsPerDay);
  for (const std::int64_t offset : {std::max(before, after), std::min(before, after)}) {
    if (OffsetMsAt(localMs - offset) == offset) return DateTimeOf(localMs - offset);
  }
  return DateTimeOf(localMs - before);
}

DateTimeParts TestClock::NowParts() { return DecodeDateTime(Now()); }

void TestClock::SetNow(const DateTimeParts& moment) {
  utcStartMs_ = MsOf(UtcFromLocal(EncodeDateTime(moment))) - loop_.ElapsedMs();
}

void TestClock::SetZone(int baseOffsetMinutes, std::vector<ZoneChange> changes) {
  baseOffsetMs_ = baseOffsetMinutes * kMsPerMinute;
  changes_.clear();
  for (const ZoneChange& change : changes) changes_.emplace_back(Ms(change.utc), change.offsetMinutes * kMsPerMinute);
}

std::vector<ZoneChange> CentralEuropeanChanges(int firstYear, int lastYear) {
  std::vector<ZoneChange> changes;
  for (int year = firstYear; year <= lastYear; ++year) {
    changes.push_back({{year, 3, LastSunday(year, 3), 1, 0, 0, 0}, 120});
    changes.push_back({{year, 10, LastSunday(year, 10), 1, 0, 0, 0}, 60});
  }
  return changes;
}

}  // namespace pinewick::testing
