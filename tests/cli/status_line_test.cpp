/*
 * Checks how a countdown choice and a clock become a Status, and how that one Status is written
 * for four status bars and turned into an exit code. A table of fixed moments covers the counting,
 * due and passed phases in each format; further tests cover a change of the clocks, awkward names,
 * and the command line's choice over the stored one. StatusAt does the reckoning with time, so the
 * formatters work from its result without a clock.
 */
#include "cli/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "support/clock.h"
#include "support/event_loop.h"

namespace pinewick::cli {
namespace {

using testing::TestClock;
using testing::TestEventLoop;

// These must match the tags that the --holiday choices parse to; 2, julian-christmas, is not
// needed here.
constexpr int kChristmas = 0;
constexpr int kNewYear = 1;
constexpr int kChristmasEve = 3;

// The empty optional means that no event of the user's own is set, so the tag decides.
CountdownChoice Holiday(int tag, bool greet = true) { return {{tag, std::nullopt}, greet}; }

// The tag stays 0 beneath an event. It takes part in comparisons, so expected choices built here
// need the same 0 as the code under test.
CountdownChoice Event(std::string name, DateTimeParts at, bool everyYear, bool greet = true) {
  return {{0, OwnEvent{std::move(name), at, everyYear}}, greet};
}

struct Golden {
  const char* what;
  CountdownChoice choice;
  // Local wall-clock time. For the first row, nine days from December 16 to 25 less 08:41:32
  // leaves 8 days, 15:18:28.
  DateTimeParts now;
  const char* plain;
  // In the raw strings a \n is two characters, the JSON escape inside the tooltip; the separate
  // "\n" after them is the real end of the line.
  const char* waybar;
  // Full text, short text and, on a due or passed day, a colour, each on its own line. While
  // counting, the short text keeps just the largest unit that is not zero: 8d, 15h or 30s.
  const char* i3blocks;
  const char* tmux;
  // 33 goes with the due-today phase and not with the greeting: the ungreeted Trip row shows a
  // running count and still expects 33.
  int i3blocksExit;
};

// The widget's own words in every format, at fixed moments in a zone without
// changes of the clocks.
TEST(StatusLine, EveryFormatAtFixedMoments) {
  // The rows at 23:59:59 on Christmas Day and 00:00:00 the day after pin the end of the due day to
  // the second. The yearly row starts from an event in 2020 and must find its next turn, May 3
  // 2027 at 18:30, 138 days and 09:48:28 away.
  const Golden rows[] = {
      {"days to Christmas", Holiday(kChristmas), {2026, 12, 16, 8, 41, 32},
       "8 days, 15:18:28\n",
       R"({"text":"8 days, 15:18:28","alt":"counting")"
       R"(,"tooltip":"Till Christmas - December 25 2026\n8 days to Christmas","class":"counting"})"
       "\n",
       "8 days, 15:18:28\n8d\n",
       "Christmas 8d 15:18:28\n", 0},
      {"one day to Christmas Eve", Holiday(kChristmasEve), {2026, 12, 22, 12, 0, 0},
       "1 day, 12:00:00\n",
       R"({"text":"1 day, 12:00:00","alt":"counting")"
       R"(,"tooltip":"Till Christmas - December 24 2026\n1 day to Christmas Eve","class":"counting"})"
       "\n",
       "1 day, 12:00:00\n1d\n",
       "Christmas Eve 1d 12:00:00\n", 0},
      {"hours to New Year", Holiday(kNewYear), {2026, 12, 31, 8, 41, 32},
       "0 days, 15:18:28\n",
       R"({"text":"0 days, 15:18:28","alt":"counting")"
       R"(,"tooltip":"Till New Year - January 1 2027\nless than a day to New Year","class":"counting"})"
       "\n",
       "0 days, 15:18:28\n15h\n",
       "New Year 0d 15:18:28\n", 0},
      {"seconds to New Year", Holiday(kNewYear), {2026, 12, 31, 23, 59, 30},
       "0 days, 00:00:30\n",
       R"({"text":"0 days, 00:00:30","alt":"counting")"
       R"(,"tooltip":"Till New Year - January 1 2027\nless than a day to New Year","class":"counting"})"
       "\n",
       "0 days, 00:00:30\n30s\n",
       "New Year 0d 00:00:30\n", 0},
      {"Christmas Day", Holiday(kChristmas), {2026, 12, 25, 10, 0, 0},
       "Merry Christmas!\n",
       R"({"text":"Merry Christmas!","alt":"due-today")"
       R"(,"tooltip":"Till Christmas - December 25 2026\nChristmas today","class":"due-today"})"
       "\n",
       "Merry Christmas!\ntoday\n#FFD700\n",
       "#[bold]Merry Christmas!#[nobold]\n", 33},
      {"Christmas Day's last second", Holiday(kChristmas), {2026, 12, 25, 23, 59, 59},
       "Merry Christmas!\n",
       R"({"text":"Merry Christmas!","alt":"due-today")"
       R"(,"tooltip":"Till Christmas - December 25 2026\nChristmas today","class":"due-today"})"
       "\n",
       "Merry Christmas!\ntoday\n#FFD700\n",
       "#[bold]Merry Christmas!#[nobold]\n", 33},
      {"the day after Christmas", Holiday(kChristmas), {2026, 12, 26, 0, 0, 0},
       "364 days, 00:00:00\n",
       R"({"text":"364 days, 00:00:00","alt":"counting")"
       R"(,"tooltip":"Till Christmas - December 25 2027\n364 days to Christmas","class":"counting"})"
       "\n",
       "364 days, 00:00:00\n364d\n",
       "Christmas 364d 00:00:00\n", 0},
      // Not greeted, the day is the next one's, as when the widget starts on it.
      {"Christmas Day not greeted", Holiday(kChristmas, false), {2026, 12, 25, 10, 0, 0},
       "364 days, 14:00:00\n",
       R"({"text":"364 days, 14:00:00","alt":"counting")"
       R"(,"tooltip":"Till Christmas - December 25 2027\n364 days to Christmas","class":"counting"})"
       "\n",
       "364 days, 14:00:00\n364d\n",
       "Christmas 364d 14:00:00\n", 0},
      {"a yearly event", Event("Mum's birthday", {2020, 5, 3, 18, 30}, true), {2026, 12, 16, 8, 41, 32},
       "138 days, 09:48:28\n",
       R"({"text":"138 days, 09:48:28","alt":"counting")"
       R"(,"tooltip":"Till Mum's birthday - May 3 2027\n138 days to Mum's birthday","class":"counting"})"
       "\n",
       "138 days, 09:48:28\n138d\n",
       "Mum's birthday 138d 09:48:28\n", 0},
      {"a one-off event's day", Event("Trip", {2026, 12, 16, 6, 0}, false), {2026, 12, 16, 8, 41, 32},
       "Trip!\n",
       R"({"text":"Trip!","alt":"due-today")"
       R"(,"tooltip":"Till Trip - December 16 2026\nTrip today","class":"due-today"})"
       "\n",
       "Trip!\ntoday\n#FFD700\n",
       "#[bold]Trip!#[nobold]\n", 33},
      // Not greeted, the caption counts up from the moment, as in the widget.
      {"a one-off event's day not greeted", Event("Trip", {2026, 12, 16, 6, 0}, false, false),
       {2026, 12, 16, 8, 41, 32},
       "0 days, 02:41:32\n",
       R"({"text":"0 days, 02:41:32","alt":"due-today")"
       R"(,"tooltip":"Till Trip - December 16 2026\nTrip today","class":"due-today"})"
       "\n",
       "0 days, 02:41:32\ntoday\n#FFD700\n",
       "#[bold]0d 02:41:32#[nobold]\n", 33},
      {"a one-off event passed", Event("Trip", {2026, 12, 10, 9, 0}, false), {2026, 12, 16, 8, 41, 32},
       "Event passed\n",
       R"({"text":"Event passed","alt":"passed")"
       R"(,"tooltip":"Trip was on December 10 2026","class":"passed"})"
       "\n",
       "Event passed\npassed\n#888888\n",
       "Trip passed\n", 0},
  };
  for (const Golden& row : rows) {
    SCOPED_TRACE(row.what);
    TestEventLoop loop;
    TestClock clock(loop);
    clock.SetNow(row.now);
    // Taken once per row, so the formats are compared for the very same moment.
    const Status status = StatusAt(row.choice, clock);
    EXPECT_EQ(FormatStatus(OutputFormat::kPlain, status, false), row.plain);
    EXPECT_EQ(FormatStatus(OutputFormat::kWaybar, status, false), row.waybar);
    EXPECT_EQ(FormatStatus(OutputFormat::kI3blocks, status, false), row.i3blocks);
    EXPECT_EQ(FormatStatus(OutputFormat::kTmux, status, false), row.tmux);
    EXPECT_EQ(ExitCodeFor(OutputFormat::kI3blocks, status), row.i3blocksExit);
    // Only i3blocks gets a special exit code; the others must end with 0 even on the due day.
    for (const OutputFormat other : {OutputFormat::kPlain, OutputFormat::kWaybar, OutputFormat::kTmux}) {
      EXPECT_EQ(ExitCodeFor(other, status), 0);
    }
    // Followed, every format is one line a second; i3blocks' is its full text.
    EXPECT_EQ(FormatStatus(OutputFormat::kI3blocks, status, true), row.plain);
    EXPECT_EQ(FormatStatus(OutputFormat::kWaybar, status, true), row.waybar);
  }
}

// The day lasts 24 hours of real time: on the night the clocks go forward it
// ends at 01:00 local time the next day.
TEST(StatusLine, TheDueDayIsTwentyFourHoursAcrossAChangeOfTheClocks) {
  TestEventLoop loop;
  TestClock clock(loop);
  // One hour ahead of UTC in winter. The changes must reach 2028, because the yearly event at the
  // end counts into that year.
  clock.SetZone(60, testing::CentralEuropeanChanges(2026, 2028));
  const CountdownChoice trip = Event("Trip", {2027, 3, 28, 0, 0}, false);
  // The event starts at 00:00 on March 28 and the clocks skip an hour later that night. At 00:30
  // on the 29th only 23.5 real hours have gone by, so the day is still due; the 24th ends at
  // 01:00.
  struct Row {
    DateTimeParts now;
    Phase phase;
    const char* text;
  } const rows[] = {
      {{2027, 3, 27, 23, 59, 59}, Phase::kCounting, "0 days, 00:00:01"},
      {{2027, 3, 28, 0, 0, 0}, Phase::kDueToday, "Trip!"},
      {{2027, 3, 29, 0, 30, 0}, Phase::kDueToday, "Trip!"},
      {{2027, 3, 29, 0, 59, 59}, Phase::kDueToday, "Trip!"},
      {{2027, 3, 29, 1, 0, 0}, Phase::kPassed, "Event passed"},
  };
  for (const Row& row : rows) {
    clock.SetNow(row.now);
    const Status status = StatusAt(trip, clock);
    EXPECT_EQ(status.phase, row.phase) << FormatIsoMoment(row.now);
    EXPECT_EQ(status.text, row.text) << FormatIsoMoment(row.now);
  }
  // A yearly event's day ends the same way, then counts to the next year.
  clock.SetNow({2027, 3, 29, 1, 0, 0});
  // From 01:00 on March 29 2027 to 00:00 on March 28 2028 is 365 days less one hour, with February
  // 29 on the way. Both ends are in summer time, so no further hour is gained or lost.
  EXPECT_EQ(StatusAt(Event("Trip", {2027, 3, 28, 0, 0}, true), clock).text, "364 days, 23:00:00");
}

// A stored name is the user's text: whatever it holds, each format keeps its
// protocol (one JSON object, three lines, one tmux line) and shows the name.
TEST(StatusLine, NamesAreEscapedForEachFormat) {
  TestEventLoop loop;
  TestClock clock(loop);
  clock.SetNow({2026, 12, 16, 8, 0, 0});
  // Holds a character that is special in each format, along with a tab and a control byte. The two
  // bytes of the ë must come through unchanged everywhere.
  const std::string name = "Zo\xC3\xAB's \"big\" \\ #1 <day> & more\tnow\x01";
  const Status status = StatusAt(Event(name, {2026, 12, 16, 6, 0}, false), clock);
  // Two layers of escaping apply: &, < and > become entities because Waybar reads the text as
  // markup, then quotes, backslashes and control characters are escaped for JSON.
  EXPECT_EQ(FormatStatus(OutputFormat::kWaybar, status, false),
            "{\"text\":\"Zo\xC3\xAB's \\\"big\\\" \\\\ #1 &lt;day&gt; &amp; more\\tnow\\u0001!\",\"alt\":\"due-today\","
            "\"tooltip\":\"Till Zo\xC3\xAB's \\\"big\\\" \\\\ #1 &lt;day&gt; &amp; more\\tnow\\u0001 - December 16 "
            "2026\\nZo\xC3\xAB's \\\"big\\\" \\\\ #1 &lt;day&gt; &amp; more\\tnow\\u0001 today\","
            "\"class\":\"due-today\"}"
            "\n");
  // The tab and the control byte each become one space, which is where the gap before the
  // exclamation mark comes from. Quotes, backslash and angle brackets stay as typed.
  EXPECT_EQ(FormatStatus(OutputFormat::kPlain, status, false), "Zo\xC3\xAB's \"big\" \\ #1 <day> & more now !\n");
  EXPECT_EQ(FormatStatus(OutputFormat::kI3blocks, status, false),
            "Zo\xC3\xAB's \"big\" \\ #1 <day> & more now !\ntoday\n#FFD700\n");
  // tmux treats # as the start of a format, so the name's own # is doubled, while the #[bold] and
  // #[nobold] around it stay single to take effect.
  EXPECT_EQ(FormatStatus(OutputFormat::kTmux, status, false),
            "#[bold]Zo\xC3\xAB's \"big\" \\ ##1 <day> & more now !#[nobold]\n");

  clock.SetNow({2026, 12, 18, 8, 0, 0});
  // Unescaped, this name would switch the colour and its newline would break the single line. Two
  // days on, the event has passed, so this also covers the text without bold marks.
  const Status passed = StatusAt(Event("#[fg=red]\nx", {2026, 12, 16, 6, 0}, false), clock);
  EXPECT_EQ(FormatStatus(OutputFormat::kTmux, passed, false), "##[fg=red] x passed\n");
}

TEST(StatusLine, TheCommandLineChoosesOverTheStoredChoice) {
  // Greeting is off here, unlike the default, so the checks below can tell whether that setting is
  // carried over.
  const CountdownChoice stored = Event("Trip", {2027, 5, 3, 18, 30}, false, false);
  Options options;
  EXPECT_EQ(ChooseCountdown(options, stored), stored);

  options.holidayTag = kNewYear;
  // The holiday replaces the stored event entirely, but the stored greeting setting survives,
  // since no option here changes it.
  EXPECT_EQ(ChooseCountdown(options, stored), Holiday(kNewYear, false));

  // Cleared first because a due date and a holiday are not accepted together on the command line.
  options.holidayTag.reset();
  options.due = DateTimeParts{2027, 1, 2, 3, 4};
  // A due date makes a one-off event, never a yearly one, and takes the default name until one is
  // given.
  EXPECT_EQ(ChooseCountdown(options, stored), Event(kDefaultDueName, {2027, 1, 2, 3, 4}, false, false));
  options.name = "Exam";
  // Here the stored choice greets, so the result does too: the setting comes from the stored side
  // and is not simply switched off for a due date.
  EXPECT_EQ(ChooseCountdown(options, Holiday(kChristmas)), Event("Exam", {2027, 1, 2, 3, 4}, false));
}

}  // namespace
}  // namespace pinewick::cli
