#include <gtest/gtest.h>

#include <windows.h>

#include <ctime>
#include <set>
#include <string>

#include "countdown/date_time.h"
#include "platform/win32/clock.h"
#include "platform/win32/files.h"
#include "platform/win32/screen.h"
#include "platform/win32/shell.h"
#include "temp_folder.h"

namespace pinewick::win32 {
namespace {

// The C library's own idea of local time, to the second.
TDateTime LibraryNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  return EncodeDateTime(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0});
}

// CTest runs this in a zone off UTC (TZ), where universal time would not pass.
TEST(Win32ClockTest, NowIsLocalTimeToTheMillisecond) {
  constexpr double kSecond = 1.0 / 86'400;
  Win32Clock clock;
  const TDateTime before = LibraryNow();
  const TDateTime now = clock.Now();
  const TDateTime after = LibraryNow();
  EXPECT_GE(now, before);
  EXPECT_LT(now, after + kSecond);
  // Milliseconds come through: within a second the readings differ.
  std::set<double> readings;
  for (int i = 0; i < 5; ++i, Sleep(15)) readings.insert(clock.Now());
  EXPECT_GT(readings.size(), 1u);
}

// TZ is 5:30 ahead of UTC, with no change of the clocks.
TEST(Win32ClockTest, UniversalTimeIsLocalTimeLessTheZonesOffset) {
  constexpr double kOffset = 5.5 / 24;
  constexpr double kSecond = 1.0 / 86'400;
  Win32Clock clock;
  EXPECT_NEAR(clock.NowUtc(), clock.Now() - kOffset, 2 * kSecond);
  for (const DateTimeParts& local : {DateTimeParts{2027, 1, 10, 12, 0, 0, 0}, DateTimeParts{2027, 7, 10, 3, 15, 0, 0},
                                     DateTimeParts{2028, 2, 29, 23, 59, 59, 250}}) {
    EXPECT_NEAR(clock.UtcFromLocal(EncodeDateTime(local)), EncodeDateTime(local) - kOffset, kSecond / 1000)
        << local.month << "-" << local.day;
  }
}

// Run with TZ set to Central European rules (see CMakeLists.txt): the clocks
// go forward on 28 March 2027 and back on 31 October 2027.
TEST(Win32ClockZoneTest, LocalMomentsTakeTheOffsetOfTheirSeason) {
  Win32Clock clock;
  struct Row {
    DateTimeParts local;
    DateTimeParts utc;
  } const rows[] = {
      {{2027, 1, 10, 12, 0, 0, 0}, {2027, 1, 10, 11, 0, 0, 0}},
      {{2027, 7, 10, 12, 0, 0, 0}, {2027, 7, 10, 10, 0, 0, 0}},
      {{2027, 3, 28, 1, 0, 0, 0}, {2027, 3, 28, 0, 0, 0, 0}},
      {{2027, 3, 28, 4, 0, 0, 0}, {2027, 3, 28, 2, 0, 0, 0}},
      {{2027, 10, 31, 1, 0, 0, 0}, {2027, 10, 30, 23, 0, 0, 0}},
      {{2027, 10, 31, 4, 0, 0, 0}, {2027, 10, 31, 3, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(clock.UtcFromLocal(EncodeDateTime(row.local)), EncodeDateTime(row.utc), 1e-9)
        << row.local.month << "-" << row.local.day << " " << row.local.hour;
  }
}

TEST(Win32ClockTest, SeedsDiffer) {
  Win32Clock clock;
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 5; ++i, Sleep(2)) seeds.insert(clock.Seed());
  EXPECT_EQ(seeds.size(), 5u);
}

TEST(Win32ScreenTest, SizeAndResolutionOfThePrimaryScreen) {
  Win32Screen screen;
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
  EXPECT_EQ(screen.Width(), static_cast<int>(mode.dmPelsWidth));
  EXPECT_EQ(screen.Height(), static_cast<int>(mode.dmPelsHeight));
  EXPECT_EQ(screen.PixelsPerInch(), static_cast<int>(GetDpiForSystem()));
}

// The shell runs what it is given; a command script leaves a mark to show it ran.
TEST(Win32ShellTest, OpensWhatItIsGiven) {
  const TempFolder folder;
  const std::string mark = folder.Path() + "\\ran.txt";
  const std::string script = folder.Write("mark.cmd", "@echo off\r\necho ran> \"" + mark + "\"\r\n");
  Win32Shell shell;
  shell.Open(script);
  Win32Files files;
  for (int waited = 0; waited < 20'000 && !files.Exists(mark); waited += 50) Sleep(50);
  EXPECT_TRUE(files.Exists(mark));
}

}  // namespace
}  // namespace pinewick::win32
