#include "platform/qt/clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "countdown/date_time.h"

// The C library's own zone data, in Europe/Berlin (the tests' TZ): one hour
// east of UTC in winter, two in summer, the clocks going forward at 02:00 on
// the last Sunday of March and back at 03:00 on the last Sunday of October.

namespace pinewick::qt {
namespace {

constexpr double kMsPerDay = kMillisecondsPerDay;
constexpr double kOneMs = 1 / kMsPerDay;
constexpr double kHour = 1.0 / 24;

double EncodeTm(const std::tm& parts, int ms = 0) {
  return EncodeDateTime({parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                         parts.tm_sec, ms});
}

double Local(std::time_t moment) {
  std::tm parts{};
  localtime_r(&moment, &parts);
  return EncodeTm(parts);
}

double Universal(std::time_t moment) {
  std::tm parts{};
  gmtime_r(&moment, &parts);
  return EncodeTm(parts);
}

std::time_t UtcSeconds(int year, int month, int day, int hour, int minute) {
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  return timegm(&parts);
}

class QtClockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_STREQ(std::getenv("TZ"), "Europe/Berlin"); }
  QtClock clock_;
};

TEST_F(QtClockTest, NowIsLocalTimeAndNowUtcUniversalTime) {
  const std::time_t before = std::time(nullptr);
  const double now = clock_.Now();
  const double utc = clock_.NowUtc();
  const std::time_t after = std::time(nullptr);
  EXPECT_GE(now, Local(before));
  EXPECT_LT(now, Local(after) + 1000 * kOneMs);
  EXPECT_GE(utc, Universal(before));
  EXPECT_LT(utc, Universal(after) + 1000 * kOneMs);
  // Berlin's offset is one hour or two, whatever the season the test runs in.
  const double offsetHours = std::round((now - utc) / kHour * 4) / 4;
  EXPECT_TRUE(offsetHours == 1 || offsetHours == 2) << offsetHours;
}

struct ZoneCase {
  const char* label;
  DateTimeParts local;
  DateTimeParts utc;       // the one answer
  DateTimeParts otherUtc;  // the other offset's answer, for times that occur twice or never
};

TEST_F(QtClockTest, UtcFromLocalTakesTheOffsetOfTheZoneAtThatTime) {
  const ZoneCase cases[] = {
      {"winter", {2024, 1, 15, 12, 0, 0, 250}, {2024, 1, 15, 11, 0, 0, 250}, {}},
      {"summer", {2024, 7, 15, 12, 0, 0, 999}, {2024, 7, 15, 10, 0, 0, 999}, {}},
      {"midnight back a day", {2024, 7, 1, 1, 30, 0, 0}, {2024, 6, 30, 23, 30, 0, 0}, {}},
      {"last second of winter time", {2024, 3, 31, 1, 59, 59, 0}, {2024, 3, 31, 0, 59, 59, 0}, {}},
      {"first minute of summer time", {2024, 3, 31, 3, 0, 0, 0}, {2024, 3, 31, 1, 0, 0, 0}, {}},
      {"never occurs", {2024, 3, 31, 2, 30, 0, 0}, {2024, 3, 31, 1, 30, 0, 0}, {2024, 3, 31, 0, 30, 0, 0}},
      {"occurs twice", {2024, 10, 27, 2, 30, 0, 0}, {2024, 10, 27, 0, 30, 0, 0}, {2024, 10, 27, 1, 30, 0, 0}},
      {"after the change back", {2024, 10, 27, 3, 0, 0, 0}, {2024, 10, 27, 2, 0, 0, 0}, {}},
      {"leap day", {2028, 2, 29, 0, 0, 0, 0}, {2028, 2, 28, 23, 0, 0, 0}, {}},
  };
  for (const ZoneCase& c : cases) {
    const double utc = clock_.UtcFromLocal(EncodeDateTime(c.local));
    const bool either = std::abs(utc - EncodeDateTime(c.utc)) < kOneMs / 2 ||
                        (c.otherUtc.year != 0 && std::abs(utc - EncodeDateTime(c.otherUtc)) < kOneMs / 2);
    EXPECT_TRUE(either) << c.label << ": got " << utc << ", want " << EncodeDateTime(c.utc);
  }
}

// Every half hour across both changes of 2024 and a year with other rules:
// the local reading of the C library's localtime converts back to its moment,
// but in the hour that occurs twice, which may take either offset.
TEST_F(QtClockTest, UtcFromLocalUndoesLocaltimeAcrossTheChangesOfTheClocks) {
  const std::time_t spans[][2] = {{UtcSeconds(2024, 3, 30, 12, 0), UtcSeconds(2024, 4, 1, 0, 0)},
                                  {UtcSeconds(2024, 10, 26, 12, 0), UtcSeconds(2024, 10, 28, 0, 0)},
                                  {UtcSeconds(1980, 4, 5, 0, 0), UtcSeconds(1980, 4, 7, 0, 0)}};
  int twice = 0;
  for (const auto& span : spans) {
    for (std::time_t moment = span[0]; moment <= span[1]; moment += 1800) {
      const double got = clock_.UtcFromLocal(Local(moment));
      const double want = Universal(moment);
      if (std::abs(got - want) < kOneMs) continue;
      ++twice;
      EXPECT_NEAR(std::abs(got - want), kHour, kOneMs) << "at " << moment;
      // The other reading of the same wall-clock time.
      EXPECT_TRUE(Local(moment - 3600) == Local(moment) || Local(moment + 3600) == Local(moment))
          << "at " << moment;
    }
  }
  EXPECT_LE(twice, 2) << "only the two half hours of 02:00 to 03:00 on 27 October occur twice";
}

TEST_F(QtClockTest, AValueOutsideTheSpanOfDatesIsGivenBackAsItIs) {
  for (const double outside : {-1e9, 1e9, -700.0}) EXPECT_EQ(clock_.UtcFromLocal(outside), outside);
}

TEST_F(QtClockTest, MillisecondsNeverGoBackAndFollowTheMonotonicClock) {
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const std::int64_t first = clock_.Milliseconds();
  std::int64_t last = first;
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t now = clock_.Milliseconds();
    ASSERT_GE(now, last);
    last = now;
  }
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  const std::int64_t elapsed = (end.tv_sec - start.tv_sec) * 1000 + (end.tv_nsec - start.tv_nsec) / 1'000'000;
  EXPECT_LE(last - first, elapsed + 1);
}

TEST_F(QtClockTest, SeedsDiffer) {
  std::set<std::uint32_t> seeds;
  for (int i = 0; i < 8; ++i) seeds.insert(clock_.Seed());
  EXPECT_GE(seeds.size(), 7u);
  QtClock another;
  EXPECT_EQ(seeds.count(another.Seed()), 0u);
}

}  // namespace
}  // namespace pinewick::qt
