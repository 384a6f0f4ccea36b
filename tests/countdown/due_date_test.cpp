/*
 * These tests pin the mapping from a small menu tag to a month and day, and the step that turns
 * such a day plus the current moment into the next due midnight. A due midnight that is exactly
 * now still counts for this year; anything later moves on to the next year. Moments are doubles
 * that count days, so the results are compared exactly. A target year that lacks the day must give
 * an error, not a neighbouring date.
 */
#include "countdown/due_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/error.h"

namespace pinewick {
namespace {

// The time fields default to zero, so At(2027, 12, 25) is the midnight that opens that day.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

TEST(DueDayForTag, MapsTheFourMenuTagsAndNothingElse) {
  struct Row {
    int tag;
    int month, day;
  };
  const Row known[] = {{0, 12, 25}, {1, 1, 1}, {2, 1, 7}, {3, 12, 24}};
  for (const Row& r : known) {
    const auto due = DueDayForTag(r.tag);
    // The assertion ends the test before an empty result could be dereferenced below.
    ASSERT_TRUE(due.has_value()) << r.tag;
    EXPECT_EQ(due->month, r.month) << r.tag;
    EXPECT_EQ(due->day, r.day) << r.tag;
  }
  for (int tag : {-1, 4, 5, 100, std::numeric_limits<int>::min()}) EXPECT_FALSE(DueDayForTag(tag)) << tag;
}

struct RollRow {
  const char* what;
  DueDay due;
  TDateTime now;
  int y, m, d;  // the expected due date, at midnight
};

// The nextafter row uses the smallest double above the midnight. A comparison rounded to
// milliseconds would still answer 2027 there, while the expected year is 2028.
TEST(RollForward, PicksThisYearUntilTheMomentHasPassed) {
  const RollRow rows[] = {
      {"Christmas picked on Christmas morning", kChristmasDay, At(2026, 12, 25, 10), 2027, 12, 25},
      {"Christmas picked at its own midnight", kChristmasDay, At(2027, 12, 25), 2027, 12, 25},
      {"one millisecond after midnight", kChristmasDay, At(2027, 12, 25, 0, 0, 0, 1), 2028, 12, 25},
      {"the last millisecond before", kChristmasDay, At(2027, 12, 24, 23, 59, 59, 999), 2027, 12, 25},
      {"later by less than a millisecond", kChristmasDay,
       std::nextafter(At(2027, 12, 25), std::numeric_limits<double>::infinity()), 2028, 12, 25},
      {"New Year picked on 15 December", kNewYearsDay, At(2027, 12, 15, 9, 30), 2028, 1, 1},
      {"New Year picked at its midnight", kNewYearsDay, At(2028, 1, 1), 2028, 1, 1},
      {"New Year picked in summer", kNewYearsDay, At(2027, 6, 1, 12), 2028, 1, 1},
      {"Julian Christmas picked on 3 January", kJulianChristmas, At(2027, 1, 3, 18), 2027, 1, 7},
      {"Julian Christmas picked on its noon", kJulianChristmas, At(2027, 1, 7, 12), 2028, 1, 7},
      {"Christmas Eve picked at its midnight", kChristmasEve, At(2027, 12, 24), 2027, 12, 24},
      {"Christmas Eve picked on New Year's Eve", kChristmasEve, At(2027, 12, 31, 23, 59, 59, 999), 2028, 12, 24},
      {"Christmas from the leap day", kChristmasDay, At(2028, 2, 29, 12), 2028, 12, 25},
      {"Christmas Eve from the leap day", kChristmasEve, At(2028, 2, 29, 12), 2028, 12, 24},
      {"New Year from the leap day", kNewYearsDay, At(2028, 2, 29, 12), 2029, 1, 1},
      {"Julian Christmas from the leap day", kJulianChristmas, At(2028, 2, 29, 12), 2029, 1, 7},
      {"the leap day itself, ahead", DueDay{2, 29}, At(2028, 1, 10), 2028, 2, 29},
      {"the leap day itself, at its midnight", DueDay{2, 29}, At(2028, 2, 29), 2028, 2, 29},
  };
  for (const RollRow& r : rows) {
    EXPECT_EQ(RollForward(r.due, r.now), EncodeDate(r.y, r.m, r.d)) << r.what;
  }
}

TEST(RollForward, ADayMissingFromTheTargetYearIsAnError) {
  EXPECT_THROW(RollForward(DueDay{2, 29}, At(2027, 5, 1)), Error);  // 2027 has none
  // One millisecond past the leap day makes 2029 the target year, so the day is checked after the
  // year is chosen.
  EXPECT_THROW(RollForward(DueDay{2, 29}, At(2028, 2, 29, 0, 0, 0, 1)), Error);  // nor has 2029
  EXPECT_THROW(RollForward(DueDay{13, 1}, At(2027, 5, 1)), Error);
  EXPECT_THROW(RollForward(DueDay{0, 0}, At(2027, 5, 1)), Error);
  EXPECT_THROW(RollForward(kChristmasDay, -1.0), Error);
  // NaN compares false with everything, so a plain before-or-after test would quietly take one
  // branch; an error is required.
  EXPECT_THROW(RollForward(kChristmasDay, std::numeric_limits<double>::quiet_NaN()), Error);
  EXPECT_THROW(RollForward(kChristmasDay, At(9999, 12, 26)), Error);  // would be year 10000
}

}  // namespace
}  // namespace pinewick
