/*
 * Reads the system's clocks and converts local time to UTC. Calendar times pass through a
 * SYSTEMTIME and Encode, so local and UTC results share one scale and can be compared. The
 * millisecond count runs from system start instead, and setting the wall clock does not move it.
 */
#include "platform/win32/clock.h"

#include <windows.h>

#include "base/error.h"
#include "countdown/date_time.h"

namespace pinewick::win32 {

namespace {

double Encode(const SYSTEMTIME& time) {
  return EncodeDateTime(
      {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, time.wMilliseconds});
}

}  // namespace

double Win32Clock::Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return Encode(local);
}

double Win32Clock::NowUtc() {
  SYSTEMTIME universal{};
  GetSystemTime(&universal);
  return Encode(universal);
}

double Win32Clock::UtcFromLocal(double local) {
  try {
    const DateTimeParts parts = DecodeDateTime(local);
    SYSTEMTIME given{};
    given.wYear = static_cast<WORD>(parts.year);
    given.wMonth = static_cast<WORD>(parts.month);
    given.wDay = static_cast<WORD>(parts.day);
    given.wHour = static_cast<WORD>(parts.hour);
    given.wMinute = static_cast<WORD>(parts.minute);
    given.wSecond = static_cast<WORD>(parts.second);
    given.wMilliseconds = static_cast<WORD>(parts.millisecond);
    SYSTEMTIME universal{};
    // Null selects the current time zone. Its daylight saving rules are applied for the given
    // date, not for today. If the call fails, the local value is returned unchanged.
    if (TzSpecificLocalTimeToSystemTime(nullptr, &given, &universal)) return Encode(universal);
  } catch (const Error&) {
    // Outside the span the zone's rules cover: no offset to apply.
  }
  return local;
}
std::int64_t Win32Clock::Milliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

std::uint32_t Win32Clock::Seed() {
  // Ticks alone repeat after a reboot; the counter and the process mix in more.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // Both halves of the counter are folded into 32 bits, and the process id goes to the upper half.
  const auto wide = static_cast<std::uint64_t>(counter.QuadPart);
  return GetTickCount() ^ static_cast<std::uint32_t>(wide) ^ static_cast<std::uint32_t>(wide >> 32) ^
         (GetCurrentProcessId() << 16);
}

}  // namespace pinewick::win32
