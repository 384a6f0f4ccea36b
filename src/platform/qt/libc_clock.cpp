#include "platform/qt/libc_clock.h"

#include <ctime>
#include <random>

#include "base/error.h"
#include "countdown/date_time.h"

namespace pinewick::qt {

namespace {

double Encode(const std::tm& time, long milliseconds) {
  return EncodeDateTime({time.tm_year + 1900, time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min,
                         // A leap second, where the zone's rules have them, reads as the second before.
                         time.tm_sec > 59 ? 59 : time.tm_sec, static_cast<int>(milliseconds)});
}

// Local or universal parts of the moment now.
template <class Split>
double NowBy(Split split) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  if (split(&now.tv_sec, &parts) == nullptr) return 0;
  return Encode(parts, now.tv_nsec / 1'000'000);
}

std::int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

double LocalNow() { return NowBy(localtime_r); }

double UniversalNow() { return NowBy(gmtime_r); }

double UniversalFromLocal(double local) {
  try {
    const DateTimeParts parts = DecodeDateTime(local);
    std::tm given{};
    given.tm_year = parts.year - 1900;
    given.tm_mon = parts.month - 1;
    given.tm_mday = parts.day;
    given.tm_hour = parts.hour;
    given.tm_min = parts.minute;
    given.tm_sec = parts.second;
    // The zone's rules decide; a time in a gap or an overlap gets one of the two offsets.
    given.tm_isdst = -1;
    given.tm_wday = -1;  // mktime sets it only when it succeeds
    const std::time_t moment = std::mktime(&given);
    std::tm universal{};
    if (moment == static_cast<std::time_t>(-1) && given.tm_wday < 0) return local;
    if (gmtime_r(&moment, &universal) == nullptr) return local;
    return Encode(universal, parts.millisecond);
  } catch (const Error&) {
    // Outside the span of date-time values: no offset to apply.
  }
  return local;
}

LibcClock::LibcClock() : startMs_(MonotonicMs()) { tzset(); }

std::int64_t LibcClock::Milliseconds() { return MonotonicMs() - startMs_; }

std::uint32_t LibcClock::Seed() { return std::random_device()(); }

}  // namespace pinewick::qt
