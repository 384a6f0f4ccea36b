/*
 * These tests fix the stored text form of an event's moment, the rule for usable names and the
 * computation of the next occurrence. Parsing is strict, and formatted text must parse back to the
 * same parts. One-off events keep their date for good, while yearly ones roll forward from the
 * stored date, with 29 February falling back to the 28th in common years. A result past the year
 * 9999 is an error.
 */
#include "countdown/own_event.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"

namespace pinewick {
namespace {

// Omitted time fields are zero, so a bare date stands for its midnight.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return EncodeDateTime({y, mo, d, h, mi, s, ms});
}

TEST(IsoMoment, ReadsTheStoredFormAndADateAloneAndNothingElse) {
  struct Row {
    const char* text;
    std::optional<DateTimeParts> moment;
  } const rows[] = {
      {"2027-05-03T18:30", DateTimeParts{2027, 5, 3, 18, 30}},
      {"2027-05-03", DateTimeParts{2027, 5, 3}},
      {"2028-02-29T00:00", DateTimeParts{2028, 2, 29}},
      {"9999-12-31T23:59", DateTimeParts{9999, 12, 31, 23, 59}},
      {"2027-02-29T00:00", std::nullopt},  // not a leap year
      {"2027-04-31", std::nullopt},
      {"2027-13-01T00:00", std::nullopt},
      {"2027-00-10T00:00", std::nullopt},
      {"2027-05-00T00:00", std::nullopt},
      {"2027-05-03T24:00", std::nullopt},
      {"2027-05-03T18:60", std::nullopt},
      {"1899-12-29T00:00", std::nullopt},  // before the supported span
      {"2027-5-3T18:30", std::nullopt},
      {"2027-05-03 18:30", std::nullopt},
      {"2027-05-03T18:30:00", std::nullopt},
      {"2027-05-03T1830", std::nullopt},
      {" 2027-05-03T18:30", std::nullopt},
      {"2027-05-03T18:30 ", std::nullopt},
      {"+027-05-03T18:30", std::nullopt},
      {"2027-05-03T-1:30", std::nullopt},
      {"", std::nullopt},
      {"next Tuesday", std::nullopt},
  };
  // The rows with a plus or minus sign have the full sixteen characters and the right punctuation,
  // so a length check lets them pass. They fail only if every number position must hold a digit,
  // which a general number parser would not insist on.
  for (const Row& row : rows) EXPECT_EQ(ParseIsoMoment(row.text), row.moment) << row.text;
}

TEST(IsoMoment, WritesWhatItReads) {
  for (const DateTimeParts& moment : {DateTimeParts{2027, 5, 3, 18, 30}, DateTimeParts{1900, 1, 1},
                                      DateTimeParts{9999, 12, 31, 23, 59}, DateTimeParts{2028, 2, 29, 7, 5}}) {
    const std::string text = FormatIsoMoment(moment);
    // Ten characters of date, the T and five of time make sixteen. The time is thus written even
    // for a bare date such as 1 January 1900, although the parser accepts a date alone.
    EXPECT_EQ(text.size(), 16u) << text;
    EXPECT_EQ(ParseIsoMoment(text), moment) << text;
  }
  // Month, day, hour and minute are padded to two digits; without that the strict parser would
  // refuse the text.
  EXPECT_EQ(FormatIsoMoment({2027, 5, 3, 8, 5}), "2027-05-03T08:05");
}

TEST(EventName, TakesAnyScriptUpToSixtyCharactersButNotBlanksOrBrokenText) {
  // Each of these letters takes two bytes, so the text is 120 bytes long and still usable: the
  // limit of sixty counts characters, not bytes.
  const std::string sixtyCyrillic = [] {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "\xD0\x96";  // Ж
    return text;
  }();
  struct Row {
    std::string name;
    bool usable;
  } const rows[] = {
      {"Mum's birthday", true},
      {"\xE6\x98\xA5\xE7\xAF\x80", true},              // 春節
      {"Trip \xF0\x9F\x8C\xB4", true},                 // an emoji beyond the basic plane
      {sixtyCyrillic, true},
      {sixtyCyrillic + "x", false},
      {std::string(60, 'a'), true},
      {std::string(61, 'a'), false},
      {"", false},
      {"   \t ", false},
      {"bad \xC3", false},                             // cut sequence
      {"bad \xC0\xAF", false},                         // overlong form
      {"bad \xED\xA0\x80", false},                     // a surrogate
      {"bad \xF4\x90\x80\x80", false},                 // beyond U+10FFFF
      {"bad \x80", false},                             // a lone continuation
  };
  // The refused names include text made of blanks and tabs alone, and byte sequences that are not
  // well-formed UTF-8. One bad sequence spoils the name even when readable text comes before it.
  for (const Row& row : rows) EXPECT_EQ(IsUsableEventName(row.name), row.usable) << row.name;
}

struct OccurrenceRow {
  const char* what;
  OwnEvent event;
  TDateTime now;
  TDateTime expected;
};

TEST(NextOccurrence, OneOffEventsStayAndYearlyOnesRollForwardLikeTheHolidays) {
  const OwnEvent trip{"Trip", {2027, 3, 14, 9, 45}, false};
  // On 16 December 2026 that year's 3 May has passed, so the answer is 3 May 2027. The stored 1990
  // supplies no more than the month, day and time.
  const OwnEvent birthday{"Birthday", {1990, 5, 3, 0, 0}, true};
  // The day is worked out afresh from the stored 29 February: 2029 gives the 28th at noon, and
  // 2032 gives the 29th again. Rolling on from a previous result would leave it stuck on the 28th.
  const OwnEvent leap{"Leap", {2024, 2, 29, 12, 0}, true};
  const OwnEvent yearEnd{"Party", {2026, 12, 31, 23, 30}, true};
  // The stored year is also a lower bound: asked in December 2026, the event answers June 2029 and
  // not June 2027.
  const OwnEvent later{"Wedding", {2029, 6, 9, 14, 0}, true};
  const OccurrenceRow rows[] = {
      {"a one-off ahead", trip, At(2026, 12, 16, 10), At(2027, 3, 14, 9, 45)},
      {"a one-off at its moment", trip, At(2027, 3, 14, 9, 45), At(2027, 3, 14, 9, 45)},
      {"a one-off long past stays", trip, At(2030, 1, 1), At(2027, 3, 14, 9, 45)},
      {"a yearly one from a year long gone", birthday, At(2026, 12, 16, 10), At(2027, 5, 3)},
      {"at its moment it is due", birthday, At(2027, 5, 3), At(2027, 5, 3)},
      {"a millisecond later, next year", birthday, At(2027, 5, 3, 0, 0, 0, 1), At(2028, 5, 3)},
      {"29 February in a leap year", leap, At(2027, 12, 1), At(2028, 2, 29, 12)},
      {"29 February falls on 28 February", leap, At(2028, 3, 1), At(2029, 2, 28, 12)},
      {"and back on the leap day", leap, At(2031, 3, 1), At(2032, 2, 29, 12)},
      {"the leap year itself before the day", leap, At(2024, 1, 1), At(2024, 2, 29, 12)},
      {"the year's last half hour", yearEnd, At(2027, 12, 31, 23, 0), At(2027, 12, 31, 23, 30)},
      {"past it, over the year end", yearEnd, At(2027, 12, 31, 23, 31), At(2028, 12, 31, 23, 30)},
      {"a yearly one starts at its own date", later, At(2026, 12, 16), At(2029, 6, 9, 14)},
      {"and rolls on from there", later, At(2029, 6, 10), At(2030, 6, 9, 14)},
  };
  for (const OccurrenceRow& row : rows) EXPECT_EQ(NextOccurrence(row.event, row.now), row.expected) << row.what;
}

TEST(NextOccurrence, BeyondTheLastSupportedYearIsAnError) {
  const OwnEvent yearly{"Late", {2027, 12, 31, 0, 0}, true};
  // One day before the last possible occurrence the answer still lies in 9999.
  EXPECT_EQ(NextOccurrence(yearly, At(9999, 12, 30)), At(9999, 12, 31));
  // An hour after that occurrence the next one would fall in the year 10000, which cannot be
  // represented, so the call must throw.
  EXPECT_THROW(NextOccurrence(yearly, At(9999, 12, 31, 1)), Error);
}

}  // namespace
}  // namespace pinewick
