/*
 * Pins down the text BuildCountdownText gives for a due moment and a current one, down to single
 * milliseconds and rounding ties. Tables of rows go through ExpectTexts, which compares whole
 * strings in the United Kingdom conventions; refused input, rolled due dates and other conventions
 * call the function directly. The expected strings follow one scheme: whole days are cut off
 * first, the rest is rounded to a millisecond, and the milliseconds are then dropped.
 */
#include "countdown/countdown_text.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/error.h"
#include "countdown/due_date.h"

namespace pinewick {
namespace {

// Omitted time fields are zero, so At(2027, 12, 24) is the midnight that begins the 24th.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

// A fraction of a day given in milliseconds, straight from the definition.
double Ms(double ms) { return ms / 86400000.0; }

// The due moment comes before now, as in BuildCountdownText. Both are TDateTime, so a swapped pair
// still compiles.
struct TextRow {
  const char* what;
  TDateTime due;
  TDateTime now;
  const char* expected;
};

void ExpectTexts(const TextRow* begin, const TextRow* end) {
  for (const TextRow* r = begin; r != end; ++r) {
    EXPECT_EQ(BuildCountdownText(r->due, r->now, kEnglishUkTimeConventions), r->expected) << r->what;
  }
}

// Written as a number, not through At, so the due moment in these rows does not rest on
// EncodeDateTime.
const TDateTime kChristmas2027 = 46746.0;  // 2027-12-25 00:00

// Days are cut, not rounded: at 00:00:00.001 on the 23rd, 1 day 23:59:59.999 is left, which reads
// "1 day, 23:59:59". A count of one takes the singular, zero the plural.
TEST(BuildCountdownText, CountsDaysAndTheTimeBeyondThem) {
  const TextRow rows[] = {
      {"three days and six hours", At(2027, 1, 7), At(2027, 1, 3, 18), "3 days, 06:00:00"},
      {"a whole year bar ten hours", At(2027, 12, 25), At(2026, 12, 25, 10), "364 days, 14:00:00"},
      {"one day two hours", kChristmas2027, At(2027, 12, 23, 22), "1 day, 02:00:00"},
      {"exactly one day", kChristmas2027, At(2027, 12, 24), "1 day, 00:00:00"},
      {"two days less 1 ms is still one day", kChristmas2027, At(2027, 12, 23, 0, 0, 0, 1), "1 day, 23:59:59"},
      {"exactly two days", kChristmas2027, At(2027, 12, 23), "2 days, 00:00:00"},
      {"eleven days", kChristmas2027, At(2027, 12, 14), "11 days, 00:00:00"},
      {"hours, minutes and seconds", kChristmas2027, At(2027, 12, 13, 18, 52, 51), "11 days, 05:07:09"},
      {"exactly the due moment", kChristmas2027, kChristmas2027, "0 days, 00:00:00"},
      {"equal moments mid-day", kChristmas2027 + 0.3, kChristmas2027 + 0.3, "0 days, 00:00:00"},
      {"one millisecond left", kChristmas2027, At(2027, 12, 24, 23, 59, 59, 999), "0 days, 00:00:00"},
      {"one second left", kChristmas2027, At(2027, 12, 24, 23, 59, 59), "0 days, 00:00:01"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

TEST(BuildCountdownText, RoundsToTheMillisecondThenDropsIt) {
  // 5 h 7 min 9 s is 18429000 ms. A further 999.6 ms makes 18429999.6, which rounds to 18430000
  // and shows 05:07:10; a further 999.4 ms rounds to 18429999 and keeps 05:07:09. The rows
  // subtract fractions directly because At takes whole milliseconds.
  const double fiveOhSevenOhNine = Ms(((5 * 60 + 7) * 60 + 9) * 1000.0);
  // Rounding does not carry into the day count. With three days less 0.3 ms left, the whole days
  // are 2 and the rest is 86399999.7 ms; that rounds to 86400000, a full day, which is written
  // 00:00:00 while the count stays at 2. At 0.7 ms less, the rest rounds to 86399999 and reads
  // 23:59:59.
  const TextRow rows[] = {
      {"9.999 s shows as 9 s", kChristmas2027, At(2027, 12, 24, 18, 52, 50, 1), "0 days, 05:07:09"},
      {"9.999 s beside two days", kChristmas2027, At(2027, 12, 22, 18, 52, 50, 1), "2 days, 05:07:09"},
      {"9.9996 s rounds up to 10 s", kChristmas2027, kChristmas2027 - fiveOhSevenOhNine - Ms(999.6),
       "0 days, 05:07:10"},
      {"9.9994 s stays at 9 s", kChristmas2027, kChristmas2027 - fiveOhSevenOhNine - Ms(999.4), "0 days, 05:07:09"},
      {"exactly three days left", kChristmas2027, kChristmas2027 - 3.0, "3 days, 00:00:00"},
      {"three days less 0.3 ms", kChristmas2027, kChristmas2027 - 3.0 + Ms(0.3), "2 days, 00:00:00"},
      {"three days less 0.7 ms", kChristmas2027, kChristmas2027 - 3.0 + Ms(0.7), "2 days, 23:59:59"},
      {"three days less 1 ms", kChristmas2027, At(2027, 12, 22, 0, 0, 0, 1), "2 days, 23:59:59"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

// Due one day after now, less exactly half a millisecond: the scaled
// remainder lands on 86399999.5, and the tie goes to the even 86400000.
TEST(BuildCountdownText, HalfMillisecondTieRoundsToTheWholeDay) {
  const double now = 0.5 / 86400000.0;
  // Checks the precondition first: without an exact tie, the expectations below would not exercise
  // the even rule.
  ASSERT_EQ((1.0 - now) * 86400000.0, 86399999.5) << "not a tie on this machine";
  EXPECT_EQ(BuildCountdownText(1.0, now, kEnglishUkTimeConventions), "0 days, 00:00:00");
  // With the arguments swapped the text counts up over the same span, and the tie has to fall the
  // same way.
  EXPECT_EQ(BuildCountdownText(now, 1.0, kEnglishUkTimeConventions), "0 days, 00:00:00");
  const double later = 0.6 / 86400000.0;
  EXPECT_EQ(BuildCountdownText(1.0, later, kEnglishUkTimeConventions), "0 days, 23:59:59");
}

// Far from 1899 the rounding of each step shows: here (due - now) - days
// would land just above the half millisecond and give 15:28:21.
TEST(BuildCountdownText, AddsTheDaysToNowBeforeSubtracting) {
  // At these day numbers neighbouring doubles are about 2.5 to 5 microseconds apart, and the
  // remainder is close to 55700999.5 ms. One rounding error therefore decides between 55700999,
  // which reads 15:28:20, and 55701000, which reads 15:28:21.
  EXPECT_EQ(BuildCountdownText(263393.6858338834, 261748.04114638918, kEnglishUkTimeConventions),
            "1645 days, 15:28:20");
}

TEST(BuildCountdownText, CountsUpOnceTheDueMomentHasPassed) {
  // The text carries no sign, so one second past reads the same as one second left. The year row
  // gives 366 days because 29 February 2028 lies between.
  const TextRow rows[] = {
      {"at the due moment", kChristmas2027, kChristmas2027, "0 days, 00:00:00"},
      {"one second later", kChristmas2027, At(2027, 12, 25, 0, 0, 1), "0 days, 00:00:01"},
      {"one hour later", kChristmas2027, At(2027, 12, 25, 1), "0 days, 01:00:00"},
      {"one day two hours later", kChristmas2027, At(2027, 12, 26, 2), "1 day, 02:00:00"},
      {"quarter of a day later", kChristmas2027, kChristmas2027 + 0.25, "0 days, 06:00:00"},
      {"9.999 s later", kChristmas2027, At(2027, 12, 25, 5, 7, 9, 999), "0 days, 05:07:09"},
      {"0.4 ms later", kChristmas2027, kChristmas2027 + Ms(0.4), "0 days, 00:00:00"},
      {"three days less 0.3 ms later", kChristmas2027, kChristmas2027 + 3.0 - Ms(0.3), "2 days, 00:00:00"},
      {"three days less 1 ms later", kChristmas2027, At(2027, 12, 27, 23, 59, 59, 999), "2 days, 23:59:59"},
      {"a year later", kChristmas2027, At(2028, 12, 25, 12), "366 days, 12:00:00"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

TEST(BuildCountdownText, SignsAndLargeDayCounts) {
  // Negative zero has to count as plain zero and put no minus sign in the text. The 1e15 row
  // requires the count in full digits, not in exponent form.
  const TextRow rows[] = {
      {"zero against negative zero", 0.0, -0.0, "0 days, 00:00:00"},
      {"negative zero against zero", -0.0, 0.0, "0 days, 00:00:00"},
      {"negative zero due, six hours on", -0.0, 0.25, "0 days, 06:00:00"},
      {"the whole supported span", At(9999, 12, 31), 0.0, "2958465 days, 00:00:00"},
      {"the whole span less 1 ms", At(9999, 12, 31), At(1899, 12, 30, 0, 0, 0, 1), "2958464 days, 23:59:59"},
      {"the whole span, passed", 0.0, At(9999, 12, 31, 12), "2958465 days, 12:00:00"},
      {"far beyond any calendar", 1e15, 0.0, "1000000000000000 days, 00:00:00"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

TEST(BuildCountdownText, RejectsMomentsThatCannotBeCounted) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 9007199254740992 is 2^53, where doubles stop telling all neighbouring whole numbers apart. In
  // the last pair both moments are finite, but their difference exceeds the largest double and
  // becomes infinite.
  const double bad[][2] = {{nan, 0.0}, {0.0, nan}, {inf, 0.0}, {0.0, -inf}, {9007199254740992.0, 0.0},
                           {1e308, -1e308}};
  for (const auto& b : bad) {
    EXPECT_THROW(BuildCountdownText(b[0], b[1], kEnglishUkTimeConventions), Error) << b[0] << ' ' << b[1];
  }
}

// Moments are wall-clock readings, so a clock change shifts the countdown by
// its own size. Each pair is one real second apart.
TEST(BuildCountdownText, DaylightSavingChangesShiftTheCountdown) {
  // Over one real second the spring text drops by 1:00:01 and the autumn text rises by 59:59,
  // since the subtraction sees nothing but the wall-clock readings.
  const TextRow rows[] = {
      // 2027-03-28: at 01:00 GMT the clocks go forward to 02:00 BST.
      {"spring, last second before", kChristmas2027, At(2027, 3, 28, 0, 59, 59), "271 days, 23:00:01"},
      {"spring, first second after", kChristmas2027, At(2027, 3, 28, 2), "271 days, 22:00:00"},
      // 2027-10-31: at 02:00 BST the clocks go back to 01:00 GMT.
      {"autumn, last second before", kChristmas2027, At(2027, 10, 31, 1, 59, 59), "54 days, 22:00:01"},
      {"autumn, first second after", kChristmas2027, At(2027, 10, 31, 1), "54 days, 23:00:00"},
      // The short and the long day still count as one day each.
      {"across the short day", At(2027, 3, 29), At(2027, 3, 28), "1 day, 00:00:00"},
      {"across the long day", At(2027, 11, 1), At(2027, 10, 31), "1 day, 00:00:00"},
      {"into the long day", At(2027, 11, 1), At(2027, 10, 30, 12), "1 day, 12:00:00"},
      {"due on the short day", At(2027, 3, 28), At(2027, 3, 27, 22), "0 days, 02:00:00"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

TEST(BuildCountdownText, TwentyNinthOfFebruary) {
  const TextRow rows[] = {
      {"over the leap day", At(2028, 3, 1), At(2028, 2, 28, 12), "1 day, 12:00:00"},
      {"the same dates a year before", At(2027, 3, 1), At(2027, 2, 28, 12), "0 days, 12:00:00"},
      {"from the leap day's midnight", At(2028, 12, 25), At(2028, 2, 29), "300 days, 00:00:00"},
      {"from the leap day's last second", At(2028, 12, 25), At(2028, 2, 29, 23, 59, 59), "299 days, 00:00:01"},
      {"from 28 February of a plain year", At(2027, 12, 25), At(2027, 2, 28, 18), "299 days, 06:00:00"},
      {"to the leap day", At(2028, 2, 29), At(2028, 1, 1, 6), "58 days, 18:00:00"},
      {"past the leap day", At(2028, 2, 29), At(2028, 3, 1, 6), "1 day, 06:00:00"},
  };
  ExpectTexts(std::begin(rows), std::end(rows));
}

// Picking a holiday: the due date rolls forward, then the text is built from
// the same moment.
TEST(BuildCountdownText, AfterPickingAHoliday) {
  struct Row {
    const char* what;
    int tag;
    TDateTime now;
    const char* expected;
  };
  // A due moment equal to now stays put, so Christmas at its midnight gives zero. Ten hours later
  // it has rolled to the next year: 365 days less 10 hours, or 366 less 10 hours when 29 February
  // 2028 lies between.
  const Row rows[] = {
      {"Christmas on Christmas morning", 0, At(2026, 12, 25, 10), "364 days, 14:00:00"},
      {"Christmas on Christmas morning before a leap year", 0, At(2027, 12, 25, 10), "365 days, 14:00:00"},
      {"Christmas at its midnight", 0, At(2027, 12, 25), "0 days, 00:00:00"},
      {"New Year on 15 December", 1, At(2027, 12, 15, 9, 30), "16 days, 14:30:00"},
      {"New Year on the last millisecond of the year", 1, At(2027, 12, 31, 23, 59, 59, 999), "0 days, 00:00:00"},
      {"Julian Christmas on 3 January", 2, At(2027, 1, 3, 18), "3 days, 06:00:00"},
      {"Christmas Eve at its midnight", 3, At(2027, 12, 24), "0 days, 00:00:00"},
      {"New Year from the leap day", 1, At(2028, 2, 29, 6), "306 days, 18:00:00"},
  };
  for (const Row& r : rows) {
    // The result is dereferenced unchecked, so a row's tag must be one that has a due day.
    const TDateTime due = RollForward(*DueDayForTag(r.tag), r.now);
    EXPECT_EQ(BuildCountdownText(due, r.now, kEnglishUkTimeConventions), r.expected) << r.what;
  }
}

TEST(BuildCountdownText, WritesTheTimeInTheGivenConventions) {
  const TDateTime now = At(2027, 12, 22, 18, 52, 51);  // 2 days 05:07:09 left
  // The time left is written as if it were a time of day. On a 12-hour clock, no hours left
  // becomes 12.00.00 am, and 13 h 0 min 1 s becomes 1.00.01 pm. Dropping the leading zero affects
  // the hour; the minutes stay 07.
  const TimeConventions twelve{'.', false, false, false, "am", "pm"};
  const TimeConventions first{':', true, false, true, "AM", "PM"};
  EXPECT_EQ(BuildCountdownText(kChristmas2027, now, ReadTimeConventions(nullptr)), "2 days, 05:07:09");
  EXPECT_EQ(BuildCountdownText(kChristmas2027, now, twelve), "2 days, 5.07.09 am");
  EXPECT_EQ(BuildCountdownText(kChristmas2027, now, first), "2 days, AM 05:07:09");
  EXPECT_EQ(BuildCountdownText(kChristmas2027, kChristmas2027, twelve), "0 days, 12.00.00 am");
  EXPECT_EQ(BuildCountdownText(kChristmas2027, At(2027, 12, 24, 10, 59, 59), twelve), "0 days, 1.00.01 pm");
}

}  // namespace
}  // namespace pinewick
