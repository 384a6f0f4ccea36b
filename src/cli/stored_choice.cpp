#include "cli/stored_choice.h"

#include <array>
#include <cstddef>
#include <optional>

#include "base/error.h"
#include "ui/form_storage.h"
#include "ui/registry.h"

namespace pinewick::cli {

namespace {

constexpr int kOwnEvent = -1;

struct DueItem {
  const char* name;
  int tag;  // kOwnEvent for "My Event"
};

// The due-date items in the order the widget restores their marks.
constexpr std::array<DueItem, 5> kItems = {{{"Christmas1", 0},
                                            {"ChristmasJanuary71", 2},
                                            {"NewYear1", 1},
                                            {"ChristmasDecember2420071", 3},
                                            {"MyEvent1", kOwnEvent}}};
constexpr std::size_t kChristmasItem = 0;
constexpr std::size_t kEventItem = 4;
// The order in which the widget looks for the checked one.
constexpr std::array<std::size_t, 5> kLookupOrder = {3, 0, 1, 2, 4};

}  // namespace

CountdownChoice ReadStoredChoice(platform::Registry& registry, const std::string& keyPath) {
  CountdownChoice choice;
  const ui::RegistryKey key(registry, keyPath, false, ui::KeyAccess::kRead);
  if (!key.IsOpen()) return choice;
  // A value of another type is one the widget cannot use either.
  const auto text = [&key](const std::string& name) -> std::optional<std::string> {
    try {
      return key.ReadString(name);
    } catch (const Error&) {
      return std::nullopt;
    }
  };
  const auto mark = [&](const std::string& item) -> std::optional<bool> {
    const std::optional<std::string> stored = text(item + "_Checked");
    return stored ? ui::ParseCheckMark(*stored) : std::nullopt;
  };

  // Settings of an older version are ignored whole.
  if (const auto version = text("FormVersion")) {
    if (const auto number = ui::ParseInteger(*version); number && *number < 0) return choice;
  }

  std::array<bool, kItems.size()> checked{};
  checked[kChristmasItem] = true;
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const std::optional<bool> stored = mark(kItems[i].name);
    if (!stored) continue;
    // One radio group: checking one unchecks the others.
    if (*stored) checked.fill(false);
    checked[i] = *stored;
  }
  choice.greetOnTheDay = mark("GreetOnTheDay1").value_or(true);

  const std::optional<OwnEvent> event = OwnEventFromStored(
      text(kEventNameValue).value_or(""), text(kEventDateValue).value_or(""), text(kEventEveryYearValue).value_or(""));
  if (checked[kEventItem] && !event) {
    checked.fill(false);
    checked[kChristmasItem] = true;
  }
  for (const std::size_t i : kLookupOrder) {
    if (!checked[i]) continue;
    if (kItems[i].tag == kOwnEvent) {
      choice.target.event = event;
    } else {
      choice.target.holidayTag = kItems[i].tag;
    }
    break;
  }
  return choice;
}

}  // namespace pinewick::cli
