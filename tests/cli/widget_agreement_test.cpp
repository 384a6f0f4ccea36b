#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"
#include "cli/status_line.h"
#include "cli/stored_choice.h"

// The command and the widget on the same settings and clock: what the
// command reads from the settings is what the widget counts down to, and it
// says so in the widget's words.

namespace pinewick::testing {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

class WidgetAgreement : public AppTest {
 protected:
  void Store(const Values& values) {
    os.Registry().Clear();
    for (const auto& [name, text] : values) os.Registry().SetString(kSettingsKey, name, text);
  }
  // The caption, the icon's tip and the widget's tip of a widget started now.
  // A widget that ignored older settings has chosen nothing and has no tip of
  // its own yet.
  void ExpectSameWords(const std::string& what, bool widgetTip = true) {
    const cli::CountdownChoice choice = cli::ReadStoredChoice(os.Registry());
    Start();
    // A refresh draws the caption at this moment.
    Advance(220);
    const cli::Status status = cli::StatusAt(choice, os.Clock());
    EXPECT_EQ(status.text, W().sCountdownText) << what;
    const std::string tip = os.Tray().Hint();
    EXPECT_EQ(status.tooltip.substr(status.tooltip.find('\n') + 1), tip.substr(tip.find(": ") + 2)) << what;
    if (!widgetTip) {
      EXPECT_EQ(W().Hint(), "") << what;
    } else if (status.phase != cli::Phase::kPassed) {
      EXPECT_EQ(status.tooltip.substr(0, status.tooltip.find('\n')), W().Hint()) << what;
    }
    Stop();
  }
};

TEST_F(WidgetAgreement, EveryDueDateTheSettingsCanChoose) {
  const Values trip = {{"MyEventName", "Trip"}, {"MyEventDate", "2026-12-15T06:00"}, {"MyEventEveryYear", "False"}};
  const auto with = [](Values values, const Values& more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
  };
  const struct Row {
    const char* what;
    Values values;
    bool widgetTip = true;
  } rows[] = {
      {"nothing stored", {}},
      {"New Year", {{"NewYear1_Checked", "True"}}},
      {"Christmas Eve over Julian Christmas",
       {{"ChristmasJanuary71_Checked", "True"}, {"ChristmasDecember2420071_Checked", " true "}}},
      {"a word that is no mark", {{"NewYear1_Checked", "ja"}}},
      {"the event on its day", with(trip, {{"MyEvent1_Checked", "True"}})},
      {"the event on its day, not greeted",
       with(trip, {{"MyEvent1_Checked", "True"}, {"GreetOnTheDay1_Checked", "False"}})},
      {"the event unchecked", with(trip, {{"MyEvent1_Checked", "False"}, {"Christmas1_Checked", "True"}})},
      {"a yearly event", {{"MyEvent1_Checked", "True"}, {"MyEventName", "Zo\xC3\xAB"},
                          {"MyEventDate", "2001-02-28T23:59"}, {"MyEventEveryYear", "true"}}},
      {"an event that cannot be used",
       {{"MyEvent1_Checked", "True"}, {"MyEventName", "Trip"}, {"MyEventDate", "2026-12-15T24:00"},
        {"MyEventEveryYear", "False"}}},
      {"an older version", {{"FormVersion", "-1"}, {"NewYear1_Checked", "True"}}, false},
  };
  for (const Row& row : rows) {
    Store(row.values);
    ExpectSameWords(row.what, row.widgetTip);
  }

  // A one-off event whose day is over.
  os.Clock().SetNow({2026, 12, 16, 6, 0, 0});
  Store(with(trip, {{"MyEvent1_Checked", "True"}}));
  ExpectSameWords("the event passed");
  // Christmas Day, greeted and not.
  os.Clock().SetNow({2026, 12, 25, 19, 0, 0});
  Store({});
  ExpectSameWords("Christmas Day");
  Store({{"ChristmasDecember2420071_Checked", "True"}, {"GreetOnTheDay1_Checked", "False"}});
  ExpectSameWords("Christmas Day, counting to Christmas Eve not greeted");
}

}  // namespace
}  // namespace pinewick::testing
