/*
 * Follows the program through the due day: which date it counts to, when the greeting replaces the
 * countdown, what the tray tip says and how many sounds are played. Most tests store settings, set
 * the simulated clock close to a boundary, start the program and then read its caption, due date
 * and tray. Tests with a table of cases run the program several times in one fixture, stopping it
 * before the settings and clock change. The last test calls the text functions directly, without
 * starting the program.
 */
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "countdown/due_date.h"

namespace pinewick::testing {
namespace {

// One refresh tick. The caption follows the clock at these ticks, so the spans below are whole
// multiples of it.
constexpr std::int64_t kRefreshMs = 220;

class AppDueDay : public AppTest {
 protected:
  void StoreSetting(const std::string& name, const std::string& text) {
    // Goes in with every value, so it is there again after a test has cleared the registry.
    os.Registry().SetString(kSettingsKey, "FormVersion", "0");
    os.Registry().SetString(kSettingsKey, name, text);
  }
  void SelectDueItem(const std::string& checked) {
    // Writes all four items, since a tick left from the case before would compete with the new
    // one.
    for (const char* item : {"Christmas1", "ChristmasJanuary71", "NewYear1", "ChristmasDecember2420071"}) {
      StoreSetting(std::string(item) + "_Checked", item == checked ? "True" : "False");
    }
  }
  int OpeningsDuring(std::int64_t ms) { return SoundOpeningsDuring(ms, kRefreshMs); }
};

TEST_F(AppDueDay, EachHolidayIsGreetedAllItsDay) {
  struct Case {
    const char* item;
    DateTimeParts moment;
    const char* caption;
    const char* tip;
  };
  // The greeting holds from midnight to midnight, both ends tried. One second into 26 December the
  // count is already to next year: 23:59:59 to midnight and 363 days more.
  const Case cases[] = {
      {"Christmas1", {2026, 12, 25, 0, 0, 0, 500}, "Merry Christmas!", "Pinewick: Christmas today"},
      {"Christmas1", {2026, 12, 25, 23, 59, 59, 0}, "Merry Christmas!", "Pinewick: Christmas today"},
      {"ChristmasDecember2420071", {2026, 12, 24, 12, 0, 0, 0}, "Happy Christmas Eve!",
       "Pinewick: Christmas Eve today"},
      {"NewYear1", {2027, 1, 1, 9, 30, 0, 0}, "Happy New Year!", "Pinewick: New Year today"},
      {"ChristmasJanuary71", {2027, 1, 7, 18, 0, 0, 0}, "Merry Christmas!", "Pinewick: Julian Christmas today"},
      // The day before and the day after are counted as always.
      {"Christmas1", {2026, 12, 24, 23, 59, 59, 0}, "0 days, 00:00:01", "Pinewick: less than a day to Christmas"},
      {"Christmas1", {2026, 12, 26, 0, 0, 1, 0}, "363 days, 23:59:59", "Pinewick: 363 days to Christmas"},
      {"NewYear1", {2026, 12, 30, 12, 0, 0, 0}, "1 day, 12:00:00", "Pinewick: 1 day to New Year"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.caption);
    // The registry and clock are shared by all the cases, so the last run has to end before they
    // are set for the next.
    if (Started()) Stop();
    SelectDueItem(c.item);
    os.Clock().SetNow(c.moment);
    Start();
    EXPECT_EQ(W().sCountdownText, c.caption);
    EXPECT_EQ(os.Tray().Hint(), c.tip);
  }
}

TEST_F(AppDueDay, TheDueMomentPlaysOnceGreetsAndTheNextDayCountsToNextYear) {
  os.Clock().SetNow({2026, 12, 24, 23, 59, 50, 0});
  Start();
  EXPECT_EQ(W().sCountdownText, "0 days, 00:00:10");
  const int addsBefore = os.Tray().AddCount();
  // Over midnight: the greeting and one sound, although the hourly chime
  // falls on the same moment.
  EXPECT_EQ(OpeningsDuring(60 * kRefreshMs), 1);
  EXPECT_EQ(W().sCountdownText, "Merry Christmas!");
  EXPECT_EQ(os.Tray().Hint(), "Pinewick: Christmas today");
  // One more add for the whole span, not one for each tick that shows the greeting.
  EXPECT_EQ(os.Tray().AddCount(), addsBefore + 1);
  // A copy, to be compared with a frame of the next day.
  const Surface greeted = os.Window().LastFrame().picture;

  // All day long.
  os.Clock().SetNow({2026, 12, 25, 23, 59, 59, 0});
  // One tick from 23:59:59 stays within the 25th.
  EXPECT_EQ(OpeningsDuring(kRefreshMs), 0);
  EXPECT_EQ(W().sCountdownText, "Merry Christmas!");

  // The day over, the next Christmas is counted to without a restart.
  EXPECT_EQ(OpeningsDuring(10 * kRefreshMs), 1);  // the midnight chime only
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 12, 25));
  EXPECT_EQ(W().sCountdownText.substr(0, 9), "363 days,");
  EXPECT_EQ(os.Tray().Hint(), "Pinewick: 363 days to Christmas");
  EXPECT_NE(os.Window().LastFrame().picture, greeted);
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AppDueDay, NoSoundWhenTheChimeIsNeverOrTheDayIsNotGreeted) {
  struct Case {
    const char* what;
    const char* setting;
    int openings;
  };
  const Case cases[] = {
      {"chime never", "Never1_Checked", 0},
      // Not greeted: only the hourly chime, as always.
      {"not greeted", "GreetOnTheDay1_Checked", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (Started()) Stop();
    // Comes after Stop, so that nothing stored by the previous run is left for this case.
    os.Registry().Clear();
    if (std::string(c.setting) == "Never1_Checked") {
      // The two chime items are alternatives, so one is unticked when the other is ticked.
      StoreSetting("EveryHour1_Checked", "False");
      StoreSetting("Never1_Checked", "True");
    } else {
      StoreSetting(c.setting, "False");
    }
    os.Clock().SetNow({2026, 12, 24, 23, 59, 50, 0});
    Start();
    EXPECT_EQ(OpeningsDuring(60 * kRefreshMs), c.openings);
  }
  // Not greeted, the caption counts up past the moment as it always did.
  EXPECT_EQ(W().sCountdownText.substr(0, 14), "0 days, 00:00:");
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
}

TEST_F(AppDueDay, AStartDuringTheDayGreetsWithoutASound) {
  os.Clock().SetNow({2026, 12, 25, 10, 0, 0, 0});
  Start();
  EXPECT_EQ(W().sCountdownText, "Merry Christmas!");
  // None in the 1.1 seconds after the start, although it falls on a full hour.
  EXPECT_EQ(OpeningsDuring(5 * kRefreshMs), 0);
  // The menu names this year's Christmas: the one greeted.
  EXPECT_EQ(W().Christmas1->caption, "Christmas - December 25 2026");

  // Unticking the greeting counts on, as without it.
  ChooseFromTrayMenu({"Settings", "Greet on the Day"});
  EXPECT_FALSE(W().GreetOnTheDay1->Checked());
  // Unticking shows at the next tick, while ticking again below needs none.
  Advance(kRefreshMs);
  // The due date was chosen while the greeting was on, so it is still this year's and the caption
  // shows the hours since midnight.
  EXPECT_EQ(W().sCountdownText.substr(0, 7), "0 days,");
  // Ticked again, the day is greeted at once.
  ChooseFromTrayMenu({"Settings", "Greet on the Day"});
  EXPECT_EQ(W().sCountdownText, "Merry Christmas!");
}

TEST_F(AppDueDay, TheDueDayIsKeptUntilItEnds) {
  struct Case {
    const char* item;
    DateTimeParts now;
    TDateTime expected;
  };
  // The date moves on at the midnight that ends the due day, not at the one that begins it. The
  // pairs around each midnight pin this down: 25 December 23:59:59.999 keeps 2026, and a moment
  // later it is 2027.
  const Case cases[] = {
      {"Christmas1", {2026, 12, 24, 23, 59, 59, 999}, EncodeDate(2026, 12, 25)},
      {"Christmas1", {2026, 12, 25, 0, 0, 0, 0}, EncodeDate(2026, 12, 25)},
      {"Christmas1", {2026, 12, 25, 23, 59, 59, 999}, EncodeDate(2026, 12, 25)},
      {"Christmas1", {2026, 12, 26, 0, 0, 0, 0}, EncodeDate(2027, 12, 25)},
      // Across the year's end.
      {"NewYear1", {2026, 12, 31, 23, 0, 0, 0}, EncodeDate(2027, 1, 1)},
      {"NewYear1", {2027, 1, 1, 12, 0, 0, 0}, EncodeDate(2027, 1, 1)},
      {"NewYear1", {2027, 1, 2, 0, 0, 0, 1}, EncodeDate(2028, 1, 1)},
      {"ChristmasDecember2420071", {2026, 12, 25, 0, 0, 0, 0}, EncodeDate(2027, 12, 24)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " " + std::to_string(c.now.month) + "-" + std::to_string(c.now.day) + " " +
                 std::to_string(c.now.hour) + ":" + std::to_string(c.now.minute));
    if (Started()) Stop();
    SelectDueItem(c.item);
    os.Clock().SetNow(c.now);
    Start();
    EXPECT_EQ(W().dDueDate, c.expected);
  }
}

TEST(DueDay, TheTimeLeftInWholeDays) {
  const TDateTime due = EncodeDate(2026, 12, 25);
  struct Case {
    TDateTime now;
    const char* text;
  };
  // Times are in days, and part of a day is cut off, not rounded: 8.6 days left read as 8 and 1.99
  // as 1. Below one whole day the number gives way to words, and from the due moment on it is
  // "today".
  const Case cases[] = {
      {due - 8.6, "8 days to Christmas"}, {due - 2.0, "2 days to Christmas"},
      {due - 1.99, "1 day to Christmas"}, {due - 1.0, "1 day to Christmas"},
      {due - 0.01, "less than a day to Christmas"}, {due, "Christmas today"},
      {due + 0.5, "Christmas today"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLeftText("Christmas", due, c.now), c.text) << c.now;
  EXPECT_EQ(GreetingForTag(3), "Happy Christmas Eve!");
  EXPECT_EQ(ShortNameForTag(3), "Christmas Eve");
  EXPECT_EQ(ShortNameForTag(0), "Christmas");
  // A tag without a holiday gives no greeting at all, not an empty text.
  EXPECT_EQ(GreetingForTag(9), std::nullopt);
}

}  // namespace
}  // namespace pinewick::testing
