/*
 * Checks the conversion between calendar fields and day numbers, where the whole part counts days
 * from 1899-12-30 and the fraction is the time of day. Tables fix known values and limits for
 * rounding, leap years, validity, encoding and decoding. The round-trip tests then encode and
 * decode the same moment and require identical fields back, one of them over every day of three
 * centuries. Rounding to the nearest millisecond runs through it all, so many cases sit just
 * either side of midnight.
 */
#include "countdown/date_time.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

#include "base/error.h"

namespace pinewick {
namespace {

TEST(RoundHalfEven, RoundsToNearestWithTiesToEven) {
  struct Row {
    double x;
    double expected;
  };
  // Just below 2^52 doubles are half a unit apart, so 4503599627370495.5 is the largest one with a
  // fraction, and its tie goes to the even 2^52. Larger values such as 1e300 are already whole and
  // must come back unchanged.
  const Row rows[] = {
      {0.0, 0.0},
      {0.4, 0.0},
      {0.5, 0.0},
      {0.6, 1.0},
      {1.5, 2.0},
      {2.5, 2.0},
      {3.5, 4.0},
      {0.49999999999999994, 0.0},  // floor(x + 0.5) would give 1
      {86399999.5, 86400000.0},
      {86399998.5, 86399998.0},
      {-2.5, -2.0},
      {-3.5, -4.0},
      {-0.7, -1.0},
      {4503599627370495.5, 4503599627370496.0},
      {1e300, 1e300},
  };
  for (const Row& row : rows) EXPECT_EQ(RoundHalfEven(row.x), row.expected) << row.x;
}

TEST(IsLeapYear, FollowsTheGregorianCenturyRule) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2027));
  EXPECT_TRUE(IsLeapYear(2028));
  EXPECT_FALSE(IsLeapYear(2100));
  EXPECT_TRUE(IsLeapYear(2400));
}

TEST(IsValidDate, AcceptsOnlyRealDatesInTheSupportedSpan) {
  struct Row {
    int y, m, d;
    bool valid;
  };
  // The span begins near the end of a month: 1899-12-29 is a real date but lies before day zero,
  // so it is refused like an impossible one.
  const Row rows[] = {
      {2027, 2, 29, false}, {2028, 2, 29, true},  {1900, 2, 29, false}, {2000, 2, 29, true},
      {2100, 2, 29, false}, {2027, 2, 28, true},  {2027, 4, 31, false}, {2027, 4, 30, true},
      {2027, 12, 31, true}, {2027, 12, 32, false}, {2027, 13, 1, false}, {2027, 0, 1, false},
      {2027, 1, 0, false},  {2027, -1, 5, false}, {1899, 12, 30, true}, {1899, 12, 31, true},
      {1899, 12, 29, false}, {1899, 1, 1, false}, {1, 1, 1, false},     {-5, 1, 1, false},
      {9999, 12, 31, true}, {10000, 1, 1, false},
  };
  for (const Row& r : rows) EXPECT_EQ(IsValidDate(r.y, r.m, r.d), r.valid) << r.y << '-' << r.m << '-' << r.d;
}

TEST(EncodeDateTime, MatchesKnownDayNumbersAndFractions) {
  struct Row {
    DateTimeParts parts;
    double expected;
  };
  // These compare exactly, with no tolerance. For 1900-03-01, 1 January is day 2, and 31 days of
  // January plus 28 of February make 61; a leap day counted in 1900 would give 62.
  const Row rows[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
      {{1899, 12, 31, 0, 0, 0, 0}, 1.0},
      {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
      {{1900, 3, 1, 0, 0, 0, 0}, 61.0},  // 1900 has no 29 February
      {{2000, 1, 1, 0, 0, 0, 0}, 36526.0},
      {{2027, 12, 25, 0, 0, 0, 0}, 46746.0},
      {{2028, 2, 29, 0, 0, 0, 0}, 46812.0},
      {{2028, 3, 1, 0, 0, 0, 0}, 46813.0},
      {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
      {{1899, 12, 30, 12, 0, 0, 0}, 0.5},
      {{1900, 1, 1, 6, 0, 0, 0}, 2.25},
      {{2027, 12, 25, 18, 0, 0, 0}, 46746.75},
      {{2027, 12, 25, 3, 0, 0, 0}, 46746.125},
      {{2000, 1, 1, 23, 59, 59, 999}, 36526.0 + 86399999.0 / 86400000.0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(EncodeDateTime(r.parts), r.expected) << r.parts.year << '-' << r.parts.month << '-' << r.parts.day;
  }
  EXPECT_EQ(EncodeDate(2027, 12, 25), 46746.0);
}

TEST(EncodeDateTime, RejectsImpossibleOrUnsupportedMoments) {
  // Fields out of range are refused, not carried over: 24:00:00, second 60 and millisecond 1000 do
  // not become the next larger unit.
  const DateTimeParts bad[] = {
      {2027, 2, 29, 0, 0, 0, 0},  {2027, 13, 1, 0, 0, 0, 0}, {2027, 1, 0, 0, 0, 0, 0},
      {1899, 12, 29, 23, 0, 0, 0}, {10000, 1, 1, 0, 0, 0, 0}, {2027, 1, 1, 24, 0, 0, 0},
      {2027, 1, 1, -1, 0, 0, 0},  {2027, 1, 1, 0, 60, 0, 0}, {2027, 1, 1, 0, 0, 60, 0},
      {2027, 1, 1, 0, 0, 0, 1000}, {2027, 1, 1, 0, 0, 0, -1},
  };
  for (const DateTimeParts& p : bad) EXPECT_THROW(EncodeDateTime(p), Error) << p.year << '-' << p.month;
  EXPECT_THROW(EncodeDate(2029, 2, 29), Error);
  try {
    EncodeDate(2027, 2, 29);
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("2027-02-29"), std::string::npos) << e.what();
  }
}

TEST(DecodeDateTime, ReadsKnownValuesAndRoundsToTheMillisecond) {
  struct Row {
    double value;
    DateTimeParts expected;
  };
  // Unlike in the countdown text, rounding carries here: 86399999.6 ms into 29 February rounds to
  // a full day and decodes as midnight on 1 March.
  const Row rows[] = {
      {0.0, {1899, 12, 30, 0, 0, 0, 0}},
      {-0.0, {1899, 12, 30, 0, 0, 0, 0}},
      {2.25, {1900, 1, 1, 6, 0, 0, 0}},
      {61.0, {1900, 3, 1, 0, 0, 0, 0}},
      {46812.5, {2028, 2, 29, 12, 0, 0, 0}},
      {46812.0 + 86399999.4 / 86400000.0, {2028, 2, 29, 23, 59, 59, 999}},
      {46812.0 + 86399999.6 / 86400000.0, {2028, 3, 1, 0, 0, 0, 0}},
      {46811.0 + 86399999.6 / 86400000.0, {2028, 2, 29, 0, 0, 0, 0}},
      {46812.0 + 0.4 / 86400000.0, {2028, 2, 29, 0, 0, 0, 0}},
      {2958465.0 + 86399999.0 / 86400000.0, {9999, 12, 31, 23, 59, 59, 999}},
  };
  for (const Row& r : rows) EXPECT_EQ(DecodeDateTime(r.value), r.expected) << r.value;
}

TEST(DecodeDateTime, RejectsValuesOutsideTheSupportedSpan) {
  // A negative value is refused even when it would round to zero, as -1e-300 would, while -0.0
  // decodes as day zero.
  const double bad[] = {
      -1.0,
      -1e-300,
      -0.5,
      2958466.0,
      2958465.0 + 86399999.6 / 86400000.0,  // rounds past 9999-12-31
      1e300,
      std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
  };
  for (double v : bad) {
    EXPECT_THROW(DecodeDateTime(v), Error) << v;
    EXPECT_THROW(YearOf(v), Error) << v;
  }
}

// Walks the calendar one day at a time with its own month lengths, so the
// day numbers are checked against a route that shares nothing with the code.
TEST(DateTimeRoundTrip, EveryDayFrom1899To2200WithRandomTimes) {
  auto leap = [](int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); };
  const int monthLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The fixed seed keeps the drawn times the same from run to run, so a failure can be repeated.
  std::mt19937 random(20271225);
  std::uniform_int_distribution<int> msOfDay(0, 86'399'999);

  int y = 1899, m = 12, d = 30;
  long serial = 0;
  while (y <= 2200) {
    // ASSERT ends the walk at the first mismatch; otherwise one wrong month length would report a
    // failure for each day after it.
    ASSERT_EQ(EncodeDate(y, m, d), static_cast<double>(serial)) << y << '-' << m << '-' << d;
    ASSERT_EQ(DecodeDateTime(static_cast<double>(serial)), (DateTimeParts{y, m, d, 0, 0, 0, 0})) << serial;

    const int ms = msOfDay(random);
    // For example, 37799999 ms splits into 10 h, 629 % 60 = 29 min, 37799 % 60 = 59 s and 999 ms.
    const DateTimeParts p{y, m, d, ms / 3'600'000, ms / 60'000 % 60, ms / 1000 % 60, ms % 1000};
    const TDateTime value = EncodeDateTime(p);
    ASSERT_GE(value, static_cast<double>(serial));
    // Even the last millisecond, 86399999, must stay below the next whole number, or the moment
    // would belong to the following day.
    ASSERT_LT(value, static_cast<double>(serial + 1));
    ASSERT_EQ(DecodeDateTime(value), p) << value;
    ASSERT_EQ(YearOf(value), y);
    ASSERT_EQ(MinuteOfHour(value), p.minute);

    ++serial;
    const int length = m == 2 && leap(y) ? 29 : monthLength[m - 1];
    if (++d > length) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
  // The walk stops once y reaches 2201, with serial already stepped to that year's first day.
  EXPECT_EQ(serial, 109940);  // 2201-01-01
}

// The last millisecond of each day around 29 February, where the carry into
// the next day and month is easiest to get wrong.
TEST(DateTimeRoundTrip, LastMillisecondAroundTheLeapDay) {
  const DateTimeParts parts[] = {
      {2028, 2, 28, 23, 59, 59, 999}, {2028, 2, 29, 0, 0, 0, 0},   {2028, 2, 29, 23, 59, 59, 999},
      {2028, 3, 1, 0, 0, 0, 0},       {2027, 2, 28, 23, 59, 59, 999}, {2027, 3, 1, 0, 0, 0, 0},
      {2000, 2, 29, 23, 59, 59, 999}, {1900, 2, 28, 23, 59, 59, 999},
  };
  for (const DateTimeParts& p : parts) EXPECT_EQ(DecodeDateTime(EncodeDateTime(p)), p) << p.month << '-' << p.day;
  // From 28 February to 1 March is two days in a leap year and one in a plain year.
  EXPECT_EQ(EncodeDate(2028, 3, 1) - EncodeDate(2028, 2, 28), 2.0);
  EXPECT_EQ(EncodeDate(2027, 3, 1) - EncodeDate(2027, 2, 28), 1.0);
}

TEST(DateTimeFields, YearAndMinuteFollowTheRoundedMillisecond) {
  EXPECT_EQ(YearOf(EncodeDateTime({2027, 12, 31, 23, 59, 59, 999})), 2027);
  // YearOf and MinuteOfHour have to agree with DecodeDateTime. Cutting the fraction instead of
  // rounding it would give 2027 here, and minute 29 for 10:29:59.9996 below, while the decoded
  // fields already read 2028 and 10:30.
  EXPECT_EQ(YearOf(46752.0 + 86399999.6 / 86400000.0), 2028);  // 2027-12-31 23:59:59.9996
  EXPECT_EQ(MinuteOfHour(EncodeDateTime({2027, 3, 28, 2, 30, 0, 0})), 30);
  EXPECT_EQ(MinuteOfHour(EncodeDateTime({2027, 3, 28, 10, 29, 59, 999})), 29);
  EXPECT_EQ(MinuteOfHour(46474.0 + 37799999.6 / 86400000.0), 30);  // 10:29:59.9996
  EXPECT_EQ(MinuteOfHour(46474.0 + 86399999.6 / 86400000.0), 0);   // rounds to the next midnight
}

}  // namespace
}  // namespace pinewick
