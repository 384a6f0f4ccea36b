/*
 * Checks what ReadStoredChoice makes of the widget's stored settings. The first test runs a table:
 * each row's values go into a fresh test registry under kWidgetSettingsKey, and the choice read
 * back is compared with the one the row expects. Values that cannot be used are expected to lead
 * back to a plain choice, not to an error. The same loop checks that reading leaves no key handle
 * open and nothing in the registry's log. The second test covers settings that exist, but under
 * another key.
 */
#include "cli/stored_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/registry.h"

namespace pinewick::cli {
namespace {

using testing::DwordValue;
using testing::StringValue;
using testing::TestRegistry;

constexpr int kChristmas = 0;
constexpr int kNewYear = 1;
constexpr int kJulianChristmas = 2;
constexpr int kChristmasEve = 3;

using Values = std::vector<std::pair<std::string, platform::RegValue>>;

// A choice without an event of its own. Greeting defaults to true, so a row passes false just
// where a stored greeting mark must turn it off.
CountdownChoice Holiday(int tag, bool greet = true) { return {{tag, std::nullopt}, greet}; }

// The same event that WithEvent stores as text: 2027-05-03T18:30 becomes {2027, 5, 3, 18, 30}, and
// "False" becomes the last field.
const OwnEvent kTrip{"Trip", {2027, 5, 3, 18, 30}, false};

// Takes the row's marks by value and adds the three event values to that copy. The yearly text is
// a parameter, so a row can pass "TRUE" to test case or "maybe" to make the whole event unusable.
Values WithEvent(Values values, const char* everyYear = "False") {
  values.emplace_back("MyEventName", StringValue("Trip"));
  values.emplace_back("MyEventDate", StringValue("2027-05-03T18:30"));
  values.emplace_back("MyEventEveryYear", StringValue(everyYear));
  return values;
}

// When two marks are on, the order of a row's values does not decide: Christmas Eve is stored
// before New Year and still wins. A FormVersion of -1 sets aside the greeting mark as well as the
// holiday, so that row expects a greeted Christmas. A version of "x" leaves New Year in force.
TEST(StoredChoice, TheMarksChooseAsTheWidgetRestoresThem) {
  struct Row {
    const char* what;
    Values values;
    CountdownChoice choice;
  } const rows[] = {
      {"nothing stored", {}, Holiday(kChristmas)},
      {"New Year", {{"NewYear1_Checked", StringValue("True")}}, Holiday(kNewYear)},
      {"Julian Christmas", {{"ChristmasJanuary71_Checked", StringValue("true")}}, Holiday(kJulianChristmas)},
      {"Christmas Eve, marks written in full",
       {{"Christmas1_Checked", StringValue("False")},
        {"ChristmasJanuary71_Checked", StringValue("False")},
        {"NewYear1_Checked", StringValue("False")},
        {"ChristmasDecember2420071_Checked", StringValue("True")},
        {"MyEvent1_Checked", StringValue("False")}},
       Holiday(kChristmasEve)},
      {"two marks: the later restored wins",
       {{"ChristmasDecember2420071_Checked", StringValue("True")}, {"NewYear1_Checked", StringValue("True")}},
       Holiday(kChristmasEve)},
      {"blanks and case", {{"NewYear1_Checked", StringValue(" TRUE\t")}}, Holiday(kNewYear)},
      {"a word that is no mark", {{"NewYear1_Checked", StringValue("yes")}}, Holiday(kChristmas)},
      {"a mark of another type", {{"NewYear1_Checked", DwordValue(1)}}, Holiday(kChristmas)},
      {"every mark off", {{"Christmas1_Checked", StringValue("False")}}, Holiday(kChristmas)},
      {"the event", WithEvent({{"MyEvent1_Checked", StringValue("True")}}), {{0, kTrip}, true}},
      {"a yearly event", WithEvent({{"MyEvent1_Checked", StringValue("True")}}, "TRUE"),
       {{0, OwnEvent{"Trip", {2027, 5, 3, 18, 30}, true}}, true}},
      {"an event not checked", WithEvent({{"NewYear1_Checked", StringValue("True")}}), Holiday(kNewYear)},
      {"an event that cannot be used", WithEvent({{"MyEvent1_Checked", StringValue("True")}}, "maybe"),
       Holiday(kChristmas)},
      {"an event's name of another type",
       {{"MyEvent1_Checked", StringValue("True")},
        {"MyEventName", DwordValue(7)},
        {"MyEventDate", StringValue("2027-05-03T18:30")},
        {"MyEventEveryYear", StringValue("False")}},
       Holiday(kChristmas)},
      {"the event checked but never set", {{"MyEvent1_Checked", StringValue("True")}}, Holiday(kChristmas)},
      {"the day not greeted", {{"GreetOnTheDay1_Checked", StringValue("False")}}, Holiday(kChristmas, false)},
      {"the day greeted", {{"GreetOnTheDay1_Checked", StringValue("True")}}, Holiday(kChristmas)},
      {"a greeting mark that is no mark", {{"GreetOnTheDay1_Checked", StringValue("0")}}, Holiday(kChristmas)},
      {"this version", {{"FormVersion", StringValue("0")}, {"NewYear1_Checked", StringValue("True")}},
       Holiday(kNewYear)},
      {"a version that is no number", {{"FormVersion", StringValue("x")}, {"NewYear1_Checked", StringValue("True")}},
       Holiday(kNewYear)},
      {"settings of an older version",
       {{"FormVersion", StringValue("-1")},
        {"NewYear1_Checked", StringValue("True")},
        {"GreetOnTheDay1_Checked", StringValue("False")}},
       Holiday(kChristmas)},
  };
  for (const Row& row : rows) {
    // A registry for each row, so no mark from an earlier row can decide a later one.
    TestRegistry registry;
    // For the row with nothing stored this loop does not run, so the read starts from an untouched
    // registry.
    for (const auto& [name, value] : row.values) registry.SetValue(kWidgetSettingsKey, name, value);
    EXPECT_EQ(ReadStoredChoice(registry), row.choice) << row.what;
    EXPECT_EQ(registry.OpenHandleCount(), 0) << row.what;
    EXPECT_TRUE(registry.Log().empty()) << row.what;
  }
}

TEST(StoredChoice, NoSettingsKeyIsChristmas) {
  TestRegistry registry;
  // A mark that would choose New Year if it were read, placed under a different key from the
  // settings.
  registry.SetString("Software\\Quillmark\\Pinewick", "NewYear1_Checked", "True");
  EXPECT_EQ(ReadStoredChoice(registry), Holiday(kChristmas));
  // Reading must not create the settings key as a side effect.
  EXPECT_FALSE(registry.KeyExists(kWidgetSettingsKey));
}

}  // namespace
}  // namespace pinewick::cli
