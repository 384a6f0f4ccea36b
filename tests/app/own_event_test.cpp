/*
 * Checks the user's own dated event from its two sources, the menu dialog and the stored settings,
 * through to the caption, due date, hint, tray tip and sound. A test either queues a dialog answer
 * and then chooses the menu item, or writes registry values before Start. The clock is set by
 * hand, before Start or while the app runs. The time tests rest on one rule: an event is due for
 * 24 hours from its moment, not until midnight.
 */
#include <string>
#include <vector>

#include "app/app_fixture.h"

namespace pinewick::testing {
namespace {

constexpr std::int64_t kRefreshMs = 220;

// Checks nothing, so it can also build answers no calendar holds, such as 30 February. Seconds in
// `at` are dropped: an event is exact to the minute.
platform::EventDetails Details(std::string name, DateTimeParts at, bool everyYear) {
  return {std::move(name), at.year, at.month, at.day, at.hour, at.minute, everyYear};
}

class AppOwnEvent : public AppTest {
 protected:
  // For use before Start. FormVersion is written along with every value, so even a single setting
  // stored after a Clear comes with it.
  void Store(const std::string& name, const std::string& text) {
    os.Registry().SetString(kSettingsKey, "FormVersion", "0");
    os.Registry().SetString(kSettingsKey, name, text);
  }
  // Stores a complete event and its menu mark as raw, unchecked text. A later Store under the same
  // name replaces one value, which is how the tests spoil a single part.
  void StoreEvent(const std::string& name, const std::string& date, const std::string& everyYear) {
    Store("MyEventName", name);
    Store("MyEventDate", date);
    Store("MyEventEveryYear", everyYear);
    Store("MyEvent1_Checked", "True");
  }
  // The answer has to be queued first, because the menu choice opens the dialog. The caption is
  // read from the widget, as it changes once an event is set.
  void SetEvent(platform::EventDetails details) {
    os.Dialogs().AcceptEventNext(std::move(details));
    ChooseFromTrayMenu({"Due Date", W().MyEvent1->caption});
  }
  int OpeningsDuring(std::int64_t ms) { return SoundOpeningsDuring(ms, kRefreshMs); }
};

TEST_F(AppOwnEvent, OkSetsSelectsAndKeepsTheEventAtOnce) {
  Start();
  EXPECT_EQ(W().MyEvent1->caption, "My Event...");
  // "Mum's birthday" in Cyrillic: shown and stored exactly as typed.
  const std::string name = "\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C \xD0\xBC\xD0\xB0\xD0\xBC\xD1\x8B";
  SetEvent(Details(name, {2027, 3, 14, 18, 30}, false));

  // The first dialog opened on today, with no name.
  ASSERT_EQ(os.Dialogs().EventDialogs().size(), 1u);
  EXPECT_EQ(os.Dialogs().EventDialogs()[0], Details("", {2026, 12, 15}, false));
  EXPECT_TRUE(W().MyEvent1->Checked());
  EXPECT_FALSE(W().Christmas1->Checked());
  EXPECT_EQ(W().MyEvent1->caption, name + " - March 14 2027");
  EXPECT_EQ(W().dDueDate, EncodeDateTime({2027, 3, 14, 18, 30}));
  EXPECT_EQ(W().Hint(), "Till " + name + " - March 14 2027");
  Advance(kRefreshMs);
  // From 15 December to 14 March is 16 + 31 + 28 + 14 = 89 days.
  EXPECT_EQ(W().sCountdownText, "89 days, 08:09:29");
  EXPECT_EQ(os.Tray().Hint(), "Pinewick: 89 days to " + name);
  // Saved without waiting for the close.
  EXPECT_EQ(RegistryText("MyEventName"), name);
  EXPECT_EQ(RegistryText("MyEventDate"), "2027-03-14T18:30");
  EXPECT_EQ(RegistryText("MyEventEveryYear"), "False");
  EXPECT_EQ(RegistryText("MyEvent1_Checked"), "True");
  EXPECT_EQ(RegistryText("Christmas1_Checked"), "False");

  // Chosen again, the dialog opens filled in; Cancel changes nothing.
  os.Dialogs().CancelEventNext();
  ChooseFromTrayMenu({"Due Date", W().MyEvent1->caption});
  ASSERT_EQ(os.Dialogs().EventDialogs().size(), 2u);
  EXPECT_EQ(os.Dialogs().EventDialogs()[1], Details(name, {2027, 3, 14, 18, 30}, false));
  EXPECT_EQ(W().dDueDate, EncodeDateTime({2027, 3, 14, 18, 30}));

  // A restart keeps it.
  Restart();
  EXPECT_TRUE(W().MyEvent1->Checked());
  EXPECT_EQ(W().MyEvent1->caption, name + " - March 14 2027");
  EXPECT_EQ(W().dDueDate, EncodeDateTime({2027, 3, 14, 18, 30}));
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AppOwnEvent, CancelAndAnswersThatCannotBeUsedChangeNothing) {
  Start();
  // New Year is chosen because it is not the default: a fall back to Christmas would then show up
  // as a change.
  ChooseFromTrayMenu({"Due Date", "New Year - January 1 2027"});
  // Cleared after that choice, so the empty log at the end speaks for the answers alone.
  os.Registry().ClearLog();
  // Each row after the first spoils one part of an otherwise usable answer. In "broken text" the
  // byte C3 opens a two-byte UTF-8 character that never ends.
  struct Case {
    const char* what;
    std::optional<platform::EventDetails> answer;  // nullopt: Cancel
    bool reported;
  } const cases[] = {
      {"cancel", std::nullopt, false},
      {"a blank name", Details("  ", {2027, 5, 3, 0, 0}, false), true},
      {"61 characters", Details(std::string(61, 'x'), {2027, 5, 3, 0, 0}, false), true},
      {"broken text", Details("bad \xC3", {2027, 5, 3, 0, 0}, false), true},
      {"30 February", Details("Trip", {2027, 2, 30, 0, 0}, false), true},
      {"month 13", Details("Trip", {2027, 13, 1, 0, 0}, false), true},
      {"hour 24", Details("Trip", {2027, 5, 3, 24, 0}, false), true},
      {"minute 60", Details("Trip", {2027, 5, 3, 10, 60}, false), true},
      {"year 0", Details("Trip", {0, 5, 3, 0, 0}, false), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t boxes = os.Dialogs().Boxes().size();
    if (c.answer) {
      os.Dialogs().AcceptEventNext(*c.answer);
    } else {
      os.Dialogs().CancelEventNext();
    }
    ChooseFromTrayMenu({"Due Date", "My Event..."});
    EXPECT_TRUE(W().NewYear1->Checked());
    EXPECT_FALSE(W().MyEvent1->Checked());
    EXPECT_EQ(W().MyEvent1->caption, "My Event...");
    EXPECT_EQ(W().dDueDate, EncodeDate(2027, 1, 1));
    EXPECT_EQ(W().Hint(), "Till New Year - January 1 2027");
    ASSERT_EQ(os.Dialogs().Boxes().size(), boxes + (c.reported ? 1 : 0));
    if (c.reported) {
      EXPECT_NE(os.Dialogs().Boxes().back().text.find("The event was not changed"), std::string::npos);
    }
  }
  EXPECT_TRUE(os.Registry().Log().empty());
}

TEST_F(AppOwnEvent, StoredValuesThatCannotBeUsedLeaveItUnsetWithoutAWord) {
  struct Case {
    const char* what;
    // Written over a good event, so each case has one bad value. The byte E9 opens a three-byte
    // UTF-8 character that is cut short, and 2027, no leap year, has no 29 February.
    std::vector<std::pair<const char*, std::string>> values;
  } const cases[] = {
      {"no name", {{"MyEventName", ""}}},
      {"a blank name", {{"MyEventName", "   "}}},
      {"a name too long", {{"MyEventName", std::string(61, 'n')}}},
      {"a name that is not UTF-8", {{"MyEventName", "Caf\xE9"}}},
      {"no date", {{"MyEventDate", ""}}},
      {"a date the calendar lacks", {{"MyEventDate", "2027-02-29T00:00"}}},
      {"a date in another form", {{"MyEventDate", "14/03/2027 18:30"}}},
      {"a time out of range", {{"MyEventDate", "2027-03-14T25:00"}}},
      {"seconds", {{"MyEventDate", "2027-03-14T18:30:00"}}},
      {"a yearly flag that is no word", {{"MyEventEveryYear", "yes"}}},
      {"an empty yearly flag", {{"MyEventEveryYear", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stopped before the Clear, so that anything the app writes on closing is wiped too.
    if (Started()) Stop();
    os.Registry().Clear();
    StoreEvent("Trip", "2027-03-14T18:30", "False");
    for (const auto& [name, text] : c.values) Store(name, text);
    Start();
    // The stored mark is True but counts for nothing without a usable event. The choice falls to
    // Christmas, which from 15 December 2026 is the 25th of that month.
    EXPECT_FALSE(W().MyEvent1->Checked());
    EXPECT_EQ(W().MyEvent1->caption, "My Event...");
    EXPECT_TRUE(W().Christmas1->Checked());
    EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
    EXPECT_TRUE(MessageTexts().empty());
  }
  // The same values, whole, are an event: the mark comes after the holidays'.
  Stop();
  os.Registry().Clear();
  // The flag is read whatever its case. The due date does not depend on it here: seen from
  // December 2026, the next 14 March is the stored one.
  StoreEvent("Trip", "2027-03-14T18:30", "tRuE");
  Store("Christmas1_Checked", "True");
  Start();
  EXPECT_TRUE(W().MyEvent1->Checked());
  EXPECT_FALSE(W().Christmas1->Checked());
  EXPECT_EQ(W().dDueDate, EncodeDateTime({2027, 3, 14, 18, 30}));
  EXPECT_EQ(W().Hint(), "Till Trip - March 14 2027");
  // Without the mark it is set but not counted to.
  Stop();
  Store("MyEvent1_Checked", "False");
  Store("Christmas1_Checked", "True");
  Start();
  EXPECT_TRUE(W().Christmas1->Checked());
  EXPECT_EQ(W().MyEvent1->caption, "Trip - March 14 2027");
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
}

TEST_F(AppOwnEvent, AYearlyEventRollsForwardAndAOneOffOneEnds) {
  // A yearly date lends its month, day and time, not its year. The party of 3 May 2027 07:00 lasts
  // through 4 May 06:59:59. A second later the next one counts: 366 days from party to party, as
  // 29 February 2028 lies between, less the day gone, makes 365. At midnight on 1 January 2028 the
  // event of 31 December 23:30 is half an hour old, so the previous year's date must still be
  // found.
  struct Case {
    const char* what;
    const char* date;
    const char* everyYear;
    DateTimeParts now;
    const char* caption;  // the widget's
    const char* item;     // the menu item's
    const char* hint;
    const char* tip;
  } const cases[] = {
      {"yearly, ahead", "1990-05-03T07:00", "True", {2027, 5, 2, 7, 0, 0, 0}, "1 day, 00:00:00",
       "Party - May 3 2027", "Till Party - May 3 2027", "Pinewick: 1 day to Party"},
      {"yearly, its day", "1990-05-03T07:00", "True", {2027, 5, 4, 6, 59, 59, 0}, "Party!", "Party - May 3 2027",
       "Till Party - May 3 2027", "Pinewick: Party today"},
      {"yearly, the day after", "1990-05-03T07:00", "True", {2027, 5, 4, 7, 0, 0, 0}, "365 days, 00:00:00",
       "Party - May 3 2028", "Till Party - May 3 2028", "Pinewick: 365 days to Party"},
      {"29 February in a common year", "2024-02-29T00:00", "True", {2027, 2, 1, 0, 0, 0, 0}, "27 days, 00:00:00",
       "Party - February 28 2027", "Till Party - February 28 2027", "Pinewick: 27 days to Party"},
      {"29 February in a leap year", "2024-02-29T00:00", "True", {2028, 2, 1, 0, 0, 0, 0}, "28 days, 00:00:00",
       "Party - February 29 2028", "Till Party - February 29 2028", "Pinewick: 28 days to Party"},
      {"over the year's end", "2026-12-31T23:30", "True", {2028, 1, 1, 0, 0, 0, 0}, "Party!",
       "Party - December 31 2027", "Till Party - December 31 2027", "Pinewick: Party today"},
      {"one-off, its day", "2027-03-14T18:30", "False", {2027, 3, 15, 18, 29, 59, 0}, "Party!",
       "Party - March 14 2027", "Till Party - March 14 2027", "Pinewick: Party today"},
      {"one-off, over", "2027-03-14T18:30", "False", {2027, 3, 15, 18, 30, 0, 0}, "Event passed",
       "Party - March 14 2027", "Party was on March 14 2027", "Pinewick: Party was on March 14 2027"},
      {"one-off, years later", "2027-03-14T18:30", "False", {2031, 1, 1, 0, 0, 0, 0}, "Event passed",
       "Party - March 14 2027", "Party was on March 14 2027", "Pinewick: Party was on March 14 2027"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (Started()) Stop();
    os.Registry().Clear();
    StoreEvent("Party", c.date, c.everyYear);
    os.Clock().SetNow(c.now);
    Start();
    EXPECT_EQ(W().sCountdownText, c.caption);
    EXPECT_EQ(W().MyEvent1->caption, c.item);
    EXPECT_EQ(W().Hint(), c.hint);
    EXPECT_EQ(os.Tray().Hint(), c.tip);
  }
}

TEST_F(AppOwnEvent, WhileRunningTheMomentPlaysOnceThenTheDayEndsInPassedOrTheNextYear) {
  for (const bool everyYear : {false, true}) {
    SCOPED_TRACE(everyYear ? "yearly" : "one-off");
    if (Started()) Stop();
    os.Registry().Clear();
    os.Clock().SetNow({2027, 3, 14, 18, 29, 50, 0});
    Start();
    SetEvent(Details("Trip", {2027, 3, 14, 18, 30}, everyYear));
    EXPECT_EQ(W().sCountdownText, "0 days, 00:00:10");
    // 60 steps of 220 ms are 13.2 seconds, enough to pass the moment ten seconds away and refresh
    // several times after it, and still the sound opens once.
    EXPECT_EQ(OpeningsDuring(60 * kRefreshMs), 1);
    EXPECT_EQ(W().sCountdownText, "Trip!");
    EXPECT_EQ(os.Tray().Hint(), "Pinewick: Trip today");

    // One second before the 24 hours are up. The single step reaches 18:29:59.22, still the
    // event's day; the five after it reach 18:30:00.32, past its end.
    os.Clock().SetNow({2027, 3, 15, 18, 29, 59, 0});
    Advance(kRefreshMs);
    EXPECT_EQ(W().sCountdownText, "Trip!");
    Advance(5 * kRefreshMs);
    if (everyYear) {
      EXPECT_EQ(W().dDueDate, EncodeDateTime({2028, 3, 14, 18, 30}));
      // 14 March 2028 is 365 days from the end of the due day, and a fraction of a second has
      // already gone, so 364 whole days remain.
      EXPECT_EQ(W().sCountdownText.substr(0, 9), "364 days,");
      EXPECT_EQ(W().Hint(), "Till Trip - March 14 2028");
    } else {
      EXPECT_EQ(W().sCountdownText, "Event passed");
      EXPECT_EQ(W().Hint(), "Trip was on March 14 2027");
      EXPECT_EQ(os.Tray().Hint(), "Pinewick: Trip was on March 14 2027");
      // Nothing more sounds for it.
      EXPECT_EQ(OpeningsDuring(20 * kRefreshMs), 0);
    }
  }
}

TEST_F(AppOwnEvent, NotGreetedTheMomentIsCountedOnUntilItsDayEnds) {
  Store("GreetOnTheDay1_Checked", "False");
  StoreEvent("Trip", "2027-03-14T18:30", "False");
  os.Clock().SetNow({2027, 3, 14, 18, 29, 58, 0});
  Start();
  // 3.3 seconds from 18:29:58 lead to 18:30:01.3. The seconds must not read 00 then: the count
  // goes on past the moment instead of stopping at zero.
  Advance(15 * kRefreshMs);
  EXPECT_EQ(W().sCountdownText.substr(0, 14), "0 days, 00:00:");
  EXPECT_NE(W().sCountdownText, "0 days, 00:00:00");
  EXPECT_EQ(W().Hint(), "Till Trip - March 14 2027");
  // No negative counting once it is over: a one-off event has no next time.
  os.Clock().SetNow({2027, 3, 15, 18, 30, 0, 0});
  Advance(kRefreshMs);
  EXPECT_EQ(W().sCountdownText, "Event passed");
  EXPECT_EQ(W().Hint(), "Trip was on March 14 2027");
}

// Central European time: the clocks go forward on 28 March 2027 (a day of 23
// hours) and back on 31 October 2027 (25 hours). The due day is 24 hours
// either way.
TEST_F(AppOwnEvent, TheDueDayIsTwentyFourHoursAcrossAChangeOfTheClocks) {
  // From midnight on 28 March, 24 hours end at 01:00 on the 29th; from midnight on 31 October, at
  // 23:00 the same day; from noon on 30 October, at 11:00 on the 31st. At each limit one case
  // stands a second before it and one on it.
  struct Case {
    const char* what;
    const char* date;
    DateTimeParts now;  // local
    bool greeted;
  } const cases[] = {
      {"forward: the day's last local hour", "2027-03-28T00:00", {2027, 3, 28, 23, 59, 59, 0}, true},
      {"forward: an hour into the next date", "2027-03-28T00:00", {2027, 3, 29, 0, 59, 59, 0}, true},
      {"forward: 24 hours on", "2027-03-28T00:00", {2027, 3, 29, 1, 0, 0, 0}, false},
      {"back: an hour before the date ends", "2027-10-31T00:00", {2027, 10, 31, 22, 59, 59, 0}, true},
      {"back: 24 hours on, before midnight", "2027-10-31T00:00", {2027, 10, 31, 23, 0, 0, 0}, false},
      {"back: a moment in the night", "2027-10-30T12:00", {2027, 10, 31, 10, 59, 59, 0}, true},
      {"back: 24 hours after the moment", "2027-10-30T12:00", {2027, 10, 31, 11, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (Started()) Stop();
    os.Registry().Clear();
    os.Clock().SetZone(60, CentralEuropeanChanges(2026, 2028));
    StoreEvent("Trip", c.date, "False");
    os.Clock().SetNow(c.now);
    Start();
    // Both checks are needed: an event that is not greeted must read as passed, not as a
    // countdown.
    EXPECT_EQ(W().sCountdownText == "Trip!", c.greeted) << W().sCountdownText;
    EXPECT_EQ(W().sCountdownText == "Event passed", !c.greeted) << W().sCountdownText;
  }
}

}  // namespace
}  // namespace pinewick::testing
