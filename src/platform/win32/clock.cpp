#include "platform/win32/clock.h"

#include <windows.h>

#include "countdown/date_time.h"

namespace pinewick::win32 {

double Win32Clock::Now() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  return EncodeDateTime({local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond,
                         local.wMilliseconds});
}

std::int64_t Win32Clock::Milliseconds() { return static_cast<std::int64_t>(GetTickCount64()); }

std::uint32_t Win32Clock::Seed() {
  // Ticks alone repeat after a reboot; the counter and the process mix in more.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const auto wide = static_cast<std::uint64_t>(counter.QuadPart);
  return GetTickCount() ^ static_cast<std::uint32_t>(wide) ^ static_cast<std::uint32_t>(wide >> 32) ^
         (GetCurrentProcessId() << 16);
}

}  // namespace pinewick::win32
