/*
 * These tests check how the clock conventions are read from a locale service and how a time of day
 * is written with them. Each item is read on its own, so one missing or unusable item falls back
 * without disturbing the others. Having no service at all gives a different set of defaults from a
 * service that knows nothing. The last test joins both halves by formatting with conventions just
 * read.
 */
#include "countdown/time_conventions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/error.h"
#include "support/locale.h"

namespace pinewick {
namespace {

using platform::LocaleItem;
using Items = std::map<LocaleItem, std::string>;

// Every item differs from its fallback, so a fallback always shows.
const Items kDistinctItems = {
    {LocaleItem::kSTime, "."},         {LocaleItem::kITLZero, "1"}, {LocaleItem::kITime, "1"},
    {LocaleItem::kITimeMarkPosn, "1"}, {LocaleItem::kS1159, "A"},   {LocaleItem::kS2359, "P"},
};

// The map is taken by value, so the shared constant stays whole and each row starts from the same
// items. An erased item stands for one the system cannot supply.
Items Without(Items items, LocaleItem item) {
  items.erase(item);
  return items;
}

Items With(Items items, LocaleItem item, std::string value) {
  // Indexing adds the item or replaces its text, so the helper works whether or not it was
  // present.
  items[item] = std::move(value);
  return items;
}

TEST(ReadTimeConventions, NoLocaleServiceGivesTheEnglishUkData) {
  // A null service gives leading zeros and the 24-hour clock. An empty service, in the next test,
  // gives neither.
  const TimeConventions c = ReadTimeConventions(nullptr);
  EXPECT_EQ(c.separator, ':');
  EXPECT_TRUE(c.leadingZero);
  EXPECT_TRUE(c.twentyFourHour);
  EXPECT_EQ(FormatLongTime(5, 7, 9, c), "05:07:09");
  EXPECT_EQ(FormatLongTime(17, 7, 9, c), "17:07:09");
}

TEST(ReadTimeConventions, ReadsEachItemAndFallsBackPerItem) {
  struct Row {
    const char* what;
    Items items;
    TimeConventions expected;
  };
  // The expected values are, in order, separator, leading zero, 24-hour clock, designator first,
  // and the two designators. A separator is accepted when it is exactly one character, so "::" and
  // an empty text fall back to a colon while a blank is kept. Designators differ: an empty one is
  // a valid value and does not fall back to am or pm.
  const Row rows[] = {
      {"a UK system", {{LocaleItem::kSTime, ":"}, {LocaleItem::kITLZero, "1"}, {LocaleItem::kITime, "1"},
                       {LocaleItem::kITimeMarkPosn, "0"}, {LocaleItem::kS1159, "AM"}, {LocaleItem::kS2359, "PM"}},
       {':', true, true, false, "AM", "PM"}},
      {"a US system", {{LocaleItem::kSTime, ":"}, {LocaleItem::kITLZero, "0"}, {LocaleItem::kITime, "0"},
                       {LocaleItem::kITimeMarkPosn, "0"}, {LocaleItem::kS1159, "AM"}, {LocaleItem::kS2359, "PM"}},
       {':', false, false, false, "AM", "PM"}},
      {"every item differs from its fallback", kDistinctItems, {'.', true, true, true, "A", "P"}},
      {"nothing readable", {}, {':', false, false, false, "am", "pm"}},
      {"no separator", Without(kDistinctItems, LocaleItem::kSTime), {':', true, true, true, "A", "P"}},
      {"no leading-zero item", Without(kDistinctItems, LocaleItem::kITLZero), {'.', false, true, true, "A", "P"}},
      {"no clock item", Without(kDistinctItems, LocaleItem::kITime), {'.', true, false, true, "A", "P"}},
      {"no designator position", Without(kDistinctItems, LocaleItem::kITimeMarkPosn),
       {'.', true, true, false, "A", "P"}},
      {"no morning designator", Without(kDistinctItems, LocaleItem::kS1159), {'.', true, true, true, "am", "P"}},
      {"no afternoon designator", Without(kDistinctItems, LocaleItem::kS2359), {'.', true, true, true, "A", "pm"}},
      {"separator too long", With(kDistinctItems, LocaleItem::kSTime, "::"), {':', true, true, true, "A", "P"}},
      {"separator empty", With(kDistinctItems, LocaleItem::kSTime, ""), {':', true, true, true, "A", "P"}},
      {"separator a blank", With(kDistinctItems, LocaleItem::kSTime, " "), {' ', true, true, true, "A", "P"}},
      {"empty designators are kept",
       With(With(kDistinctItems, LocaleItem::kS1159, ""), LocaleItem::kS2359, ""), {'.', true, true, true, "", ""}},
  };
  for (const Row& r : rows) {
    TestLocaleService locale(r.items);
    EXPECT_EQ(ReadTimeConventions(&locale), r.expected) << r.what;
  }
}

// 0 means the first choice, any other number the second; text that is not a
// number is read like a missing item, which is 0.
TEST(ReadTimeConventions, NumberItemsDistinguishZeroFromOtherNumbers) {
  struct Row {
    const char* text;
    bool second;
  };
  // A sign is accepted, and "-0" and "00" are still zero. Twenty nines exceed a 64-bit integer yet
  // must count as non-zero, so overflow may not turn into a failed read. A leading blank or
  // trailing text makes the whole item unreadable.
  const Row rows[] = {
      {"0", false},  {"1", true},    {"2", true},   {"-1", true},  {"+1", true},  {"00", false},
      {"-0", false}, {"10", true},   {"99999999999999999999", true}, {"x", false}, {"1x", false},
      {"", false},   {" 1", false},  {"-", false},  {"1.0", false},
  };
  for (const Row& r : rows) {
    for (LocaleItem item : {LocaleItem::kITLZero, LocaleItem::kITime, LocaleItem::kITimeMarkPosn}) {
      // The service holds one item at a time, so the other fields sit at their fallbacks and
      // cannot hide a mix-up.
      TestLocaleService locale({{item, r.text}});
      const TimeConventions c = ReadTimeConventions(&locale);
      // Picks the field that the item under test feeds, so one table serves all three items.
      const bool read = item == LocaleItem::kITLZero ? c.leadingZero
                        : item == LocaleItem::kITime ? c.twentyFourHour
                                                     : c.designatorFirst;
      EXPECT_EQ(read, r.second) << '"' << r.text << "\" for item " << static_cast<int>(item);
    }
  }
}

TEST(FormatLongTime, WritesHoursSeparatorsAndDesignator) {
  const TimeConventions uk = kEnglishUkTimeConventions;
  const TimeConventions plain24{':', false, true, false, "am", "pm"};
  // On the 12-hour clock hour 0 is written as 12 am, 12 stays 12 pm and 13 becomes 1 pm.
  const TimeConventions after12{':', false, false, false, "am", "pm"};
  const TimeConventions before12{':', true, false, true, "AM", "PM"};
  const TimeConventions dotted{'.', true, true, false, "", ""};
  // With empty designators the blank before the designator is still written, so 5:07:09 ends in a
  // space.
  const TimeConventions blank12{':', false, false, false, "", ""};
  struct Row {
    int h, m, s;
    // The rows point at the local conventions above, which outlive the table.
    const TimeConventions* c;
    const char* expected;
  };
  const Row rows[] = {
      {5, 7, 9, &uk, "05:07:09"},           {0, 0, 0, &uk, "00:00:00"},
      {17, 7, 9, &uk, "17:07:09"},          {23, 59, 59, &uk, "23:59:59"},
      {5, 7, 9, &plain24, "5:07:09"},       {0, 0, 0, &plain24, "0:00:00"},
      {10, 0, 0, &plain24, "10:00:00"},     {0, 0, 0, &after12, "12:00:00 am"},
      {5, 7, 9, &after12, "5:07:09 am"},    {11, 59, 59, &after12, "11:59:59 am"},
      {12, 0, 0, &after12, "12:00:00 pm"},  {13, 0, 5, &after12, "1:00:05 pm"},
      {23, 59, 59, &after12, "11:59:59 pm"}, {0, 30, 0, &before12, "AM 12:30:00"},
      {1, 2, 3, &before12, "AM 01:02:03"},  {13, 0, 0, &before12, "PM 01:00:00"},
      {12, 0, 0, &before12, "PM 12:00:00"}, {5, 7, 9, &dotted, "05.07.09"},
      {5, 7, 9, &blank12, "5:07:09 "},
  };
  for (const Row& r : rows) EXPECT_EQ(FormatLongTime(r.h, r.m, r.s, *r.c), r.expected) << r.expected;
}

TEST(FormatLongTime, RejectsFieldsOutOfRange) {
  // Every triple has a single field just outside its range and zeros elsewhere, so each of the six
  // bounds is tested alone. A sixtieth second is refused too.
  const int bad[][3] = {{24, 0, 0}, {-1, 0, 0}, {0, 60, 0}, {0, -1, 0}, {0, 0, 60}, {0, 0, -1}};
  for (const auto& t : bad) {
    EXPECT_THROW(FormatLongTime(t[0], t[1], t[2], kEnglishUkTimeConventions), Error) << t[0] << ':' << t[1];
  }
}

TEST(FormatLongTime, FollowsConventionsReadFromTheLocale) {
  TestLocaleService locale(With(kDistinctItems, LocaleItem::kITime, "0"));
  // Hour 17 becomes 5 on the 12-hour clock; the leading zero makes it 05, and the afternoon
  // designator goes in front.
  EXPECT_EQ(FormatLongTime(17, 7, 9, ReadTimeConventions(&locale)), "P 05.07.09");
  locale.Set(LocaleItem::kITimeMarkPosn, "0");
  // Two characters are no valid separator, so the next reading falls back to the colon.
  locale.Set(LocaleItem::kSTime, "h:");
  EXPECT_EQ(FormatLongTime(5, 7, 9, ReadTimeConventions(&locale)), "05:07:09 A");
}

}  // namespace
}  // namespace pinewick
