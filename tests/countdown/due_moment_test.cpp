/*
 * These tests cover which moment a countdown aims at, given a target that holds a menu tag and
 * perhaps an event of the user's own. A due day runs for twenty-four hours from its moment, and a
 * flag says whether that running day is kept as the answer or skipped. The remaining tests check
 * the texts shown for a due day and the rebuilding of an event from three stored strings.
 */
#include "countdown/due_moment.h"

#include <gtest/gtest.h>

#include <string>

namespace pinewick {
namespace {

TDateTime At(int y, int mo, int d, int h = 0, int mi = 0) { return EncodeDateTime({y, mo, d, h, mi}); }

// A moment counts in days, so one minute is 1/1440.
constexpr double kMinute = 1.0 / (24 * 60);

TEST(DueMoment, GreetedTheRunningDayIsKeptUntilItsTwentyFourHoursEnd) {
  const DueTarget christmas{0, std::nullopt};
  const DueTarget trip{0, OwnEvent{"Trip", {2026, 12, 16, 6, 0}, false}};
  // The stored year 2020 lies well before the moments tested, so the expected 2026 and 2027 dates
  // can only come from rolling forward.
  const DueTarget yearly{0, OwnEvent{"Mum", {2020, 12, 16, 6, 0}, true}};
  // The due day runs while the moment is at most a day old; local is universal here.
  const auto sameZone = [](TDateTime now) {
    // The callback receives a candidate due moment and answers whether its day is running at the
    // captured now.
    return [now](TDateTime due) { return DueDayPhaseAt(due, now) == DueDayPhase::kDuring; };
  };
  struct Row {
    const char* what;
    DueTarget target;
    TDateTime now;
    bool greet;
    TDateTime due;
  } const rows[] = {
      {"before Christmas", christmas, At(2026, 12, 16), true, At(2026, 12, 25)},
      {"on Christmas Day", christmas, At(2026, 12, 25, 23, 59), true, At(2026, 12, 25)},
      {"on Christmas Day, not greeted", christmas, At(2026, 12, 25, 0, 1), false, At(2027, 12, 25)},
      {"after Christmas Day", christmas, At(2026, 12, 26), true, At(2027, 12, 25)},
      {"a one-off event on its day", trip, At(2026, 12, 17, 5, 59), true, At(2026, 12, 16, 6, 0)},
      {"a one-off event over", trip, At(2027, 1, 1), true, At(2026, 12, 16, 6, 0)},
      {"a yearly event on its day", yearly, At(2026, 12, 17, 5, 59), true, At(2026, 12, 16, 6, 0)},
      {"a yearly event's day over", yearly, At(2026, 12, 17, 6, 0), true, At(2027, 12, 16, 6, 0)},
      {"a yearly event on its day, not greeted", yearly, At(2026, 12, 16, 6, 1), false, At(2027, 12, 16, 6, 0)},
  };
  // At 05:59 on 17 December the event due on the 16th at 06:00 is still in its day; at 06:00 the
  // full twenty-four hours are up and the yearly one moves to 2027. The one-off keeps its date
  // even when over.
  for (const Row& row : rows) {
    EXPECT_EQ(DueMomentAt(row.target, row.now, row.greet, sameZone(row.now)), row.due) << row.what;
  }
  // Tag 7 names no holiday and there is no own event, so the answer is empty, not an error.
  EXPECT_EQ(DueMomentAt(DueTarget{7, std::nullopt}, At(2026, 12, 16), true, sameZone(At(2026, 12, 16))),
            std::nullopt);
}

TEST(DueMoment, TheDayIsTheTwentyFourHoursFromTheMoment) {
  // Starting at 23:00 puts nearly the whole due day on the next calendar date, so a check by date
  // alone would fail here.
  const double due = At(2027, 3, 27, 23, 0);
  EXPECT_EQ(DueDayPhaseAt(due, due - kMinute), DueDayPhase::kBefore);
  EXPECT_EQ(DueDayPhaseAt(due, due), DueDayPhase::kDuring);
  EXPECT_EQ(DueDayPhaseAt(due, due + 1.0 - kMinute), DueDayPhase::kDuring);
  EXPECT_EQ(DueDayPhaseAt(due, due + 1.0), DueDayPhase::kOver);
}

TEST(DueMoment, GreetingsAndPassedHints) {
  EXPECT_EQ(DueDayGreeting(DueTarget{0, std::nullopt}), "Merry Christmas!");
  EXPECT_EQ(DueDayGreeting(DueTarget{3, std::nullopt}), "Happy Christmas Eve!");
  // The event takes precedence over tag 1, which alone would mean New Year's Day.
  EXPECT_EQ(DueDayGreeting(DueTarget{1, OwnEvent{"Trip", {2027, 3, 14}, false}}), "Trip!");
  EXPECT_EQ(DueDayGreeting(DueTarget{-1, std::nullopt}), std::nullopt);
  EXPECT_EQ(EventPassedHint("Trip - north", At(2027, 3, 14, 18, 30)), "Trip - north was on March 14 2027");
}

TEST(OwnEventFromStored, AllThreeValuesMustBeUsable) {
  struct Row {
    const char* name;
    const char* moment;
    const char* everyYear;
    std::optional<OwnEvent> event;
  } const rows[] = {
      {"Trip", "2027-05-03T18:30", "False", OwnEvent{"Trip", {2027, 5, 3, 18, 30}, false}},
      {"Trip", "2027-05-03", "true", OwnEvent{"Trip", {2027, 5, 3}, true}},
      {"Trip", "2027-05-03", "TRUE", OwnEvent{"Trip", {2027, 5, 3}, true}},
      {"Trip", "2027-05-03", " True", std::nullopt},
      {"Trip", "2027-05-03", "", std::nullopt},
      {"Trip", "2027-02-29", "False", std::nullopt},
      {"", "2027-05-03", "False", std::nullopt},
      {"Caf\xE9", "2027-05-03", "False", std::nullopt},
  };
  // The yearly flag ignores case but not a leading blank, and an empty flag is refused, not read
  // as false. The name ending in the lone byte E9 is refused because that is not complete UTF-8.
  for (const Row& row : rows) {
    EXPECT_EQ(OwnEventFromStored(row.name, row.moment, row.everyYear), row.event)
        << row.name << " " << row.moment << " " << row.everyYear;
  }
}

}  // namespace
}  // namespace pinewick
