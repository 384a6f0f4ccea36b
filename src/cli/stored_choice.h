#pragma once

#include <string>

#include "countdown/due_moment.h"
#include "platform/registry.h"

namespace pinewick::cli {

// What to count down to, and whether the due day is greeted.
struct CountdownChoice {
  DueTarget target;  // Christmas unless chosen otherwise
  bool greetOnTheDay = true;

  friend bool operator==(const CountdownChoice&, const CountdownChoice&) = default;
};

// Where the widget keeps its settings, under the current user's root.
inline constexpr const char* kWidgetSettingsKey = "Software\\Quillmark\\Pinewick\\MainForm";

// The due date the widget's stored settings check, as the widget restores
// them: a later "True" among the due-date marks wins, "My Event" without a
// usable event falls back to Christmas, and so does a key that is missing or
// cannot be read. Never throws for anything stored.
CountdownChoice ReadStoredChoice(platform::Registry& registry, const std::string& keyPath = kWidgetSettingsKey);

}  // namespace pinewick::cli
