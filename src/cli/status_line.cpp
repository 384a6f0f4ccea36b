/*
 * Turns a chosen target and the clock into one Status and renders it for a terminal or status bar.
 * ChooseCountdown settles the target, StatusAt fills the Status, and FormatStatus and ExitCodeFor
 * only read it. The short forms are parsed back out of the finished caption, so its wording and
 * AddShortForms must change together. Local time feeds the caption, while UTC decides the phase of
 * the due day.
 */
#include "cli/status_line.h"

#include <cstdio>

#include "base/error.h"
#include "cli/escaping.h"
#include "countdown/countdown_text.h"
#include "countdown/due_date.h"
#include "countdown/time_conventions.h"

namespace pinewick::cli {

namespace {

// The widget asks for English (United Kingdom) conventions, which every
// system it runs on has; a status bar gets the same text without a locale.
const TimeConventions& Conventions() { return kEnglishUkTimeConventions; }

std::string NameOf(const DueTarget& target, bool shortName) {
  if (target.event) return target.event->name;
  const auto name = shortName ? ShortNameForTag(target.holidayTag) : HolidayNameForTag(target.holidayTag);
  if (!name) throw Error("No holiday has the tag " + std::to_string(target.holidayTag));
  return *name;
}

// "8d 15:18:28" and "8d" (or the largest unit below a day) from the
// caption "8 days, 15:18:28", which the conventions above always give.
void AddShortForms(Status& status) {
  long long days = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  const std::size_t comma = status.text.find(", ");
  // The first sscanf stops after the number, so "8 days, 15:18:28" gives 8, and the part after the
  // comma gives 15, 18 and 28.
  if (comma == std::string::npos ||
      std::sscanf(status.text.c_str(), "%lld", &days) != 1 ||
      std::sscanf(status.text.c_str() + comma + 2, "%d:%d:%d", &hours, &minutes, &seconds) != 3) {
    throw Error("Unexpected countdown text \"" + status.text + "\"");
  }
  status.compact = std::to_string(days) + "d " + status.text.substr(comma + 2);
  // The largest unit that is not zero wins: "0 days, 00:18:28" gives "18m", and "0 days, 00:00:00"
  // ends as "0s".
  if (days > 0) {
    status.brief = std::to_string(days) + "d";
  } else if (hours > 0) {
    status.brief = std::to_string(hours) + "h";
  } else if (minutes > 0) {
    status.brief = std::to_string(minutes) + "m";
  } else {
    status.brief = std::to_string(seconds) + "s";
  }
}

const char* ClassOf(Phase phase) {
  switch (phase) {
    case Phase::kDueToday: return "due-today";
    case Phase::kPassed: return "passed";
    case Phase::kCounting: break;
  }
  return "counting";
}

// i3bar colours: gold on the day, grey once over; counting keeps the bar's own.
const char* ColourOf(Phase phase) {
  switch (phase) {
    case Phase::kDueToday: return "#FFD700";
    case Phase::kPassed: return "#888888";
    case Phase::kCounting: break;
  }
  return nullptr;
}

}  // namespace

CountdownChoice ChooseCountdown(const Options& options, const CountdownChoice& stored) {
  CountdownChoice choice = stored;
  // A due date wins over a holiday tag when both are set; with neither, the stored target stays.
  if (options.due) {
    choice.target = DueTarget{0, OwnEvent{options.name.value_or(kDefaultDueName), *options.due, false}};
  } else if (options.holidayTag) {
    choice.target = DueTarget{*options.holidayTag, std::nullopt};
  }
  return choice;
}

Status StatusAt(const CountdownChoice& choice, platform::Clock& clock) {
  const TDateTime now = clock.Now();
  const auto phaseOf = [&clock](TDateTime due) { return DueDayPhaseAt(clock.UtcFromLocal(due), clock.NowUtc()); };
  const auto inDueDay = [&](TDateTime due) { return phaseOf(due) == DueDayPhase::kDuring; };
  const std::optional<TDateTime> found = DueMomentAt(choice.target, now, choice.greetOnTheDay, inDueDay);
  if (!found) throw Error("No holiday has the tag " + std::to_string(choice.target.holidayTag));
  const TDateTime due = *found;
  const DueDayPhase day = phaseOf(due);
  const OwnEvent* event = choice.target.event ? &*choice.target.event : nullptr;

  Status status;
  status.name = NameOf(choice.target, true);
  // Only a one-time event can pass. It returns here because its fixed text holds no time for
  // AddShortForms to parse.
  if (event != nullptr && !event->everyYear && day == DueDayPhase::kOver) {
    status.phase = Phase::kPassed;
    status.text = kEventPassedText;
    status.tooltip = EventPassedHint(event->name, due);
    status.compact = status.brief = "passed";
    return status;
  }
  // Outside the due day everything left is kCounting, even a yearly event whose day is over.
  status.phase = day == DueDayPhase::kDuring ? Phase::kDueToday : Phase::kCounting;
  status.text = BuildCountdownText(due, now, Conventions());
  // The first line takes the long name and the second the short one, so tag 3 can read "Till
  // Christmas - December 24 2026" and then "1 day to Christmas Eve".
  status.tooltip = "Till " + DueDateCaption(NameOf(choice.target, false), due) + "\n" +
                   (status.phase == Phase::kDueToday ? status.name + " today" : TimeLeftText(status.name, due, now));
  // Greeting off, the day counts up from its moment as in the widget.
  AddShortForms(status);
  // Must follow AddShortForms: the greeting overwrites the caption which that function parses, and
  // "today" replaces its brief form.
  if (status.phase == Phase::kDueToday) {
    status.brief = "today";
    if (choice.greetOnTheDay) status.text = status.compact = DueDayGreeting(choice.target).value_or(status.text);
  }
  return status;
}

std::string FormatStatus(OutputFormat format, const Status& status, bool follow) {
  switch (format) {
    case OutputFormat::kPlain:
      return OneLine(status.text) + "\n";
    case OutputFormat::kWaybar: {
      const char* const state = ClassOf(status.phase);
      // Markup escaping comes before JSON quoting, so the quoting also covers whatever the first
      // step adds.
      return "{\"text\":" + JsonString(PangoText(status.text)) + ",\"alt\":" + JsonString(state) +
             ",\"tooltip\":" + JsonString(PangoText(status.tooltip)) + ",\"class\":" + JsonString(state) + "}\n";
    }
    case OutputFormat::kI3blocks: {
      std::string lines = OneLine(status.text) + "\n";
      if (follow) return lines;
      lines += OneLine(status.brief) + "\n";
      // While counting, ColourOf returns null, which std::string must not be built from, so the
      // colour line is left out.
      if (const char* colour = ColourOf(status.phase)) lines += std::string(colour) + "\n";
      return lines;
    }
    case OutputFormat::kTmux:
      switch (status.phase) {
        case Phase::kDueToday: return "#[bold]" + TmuxText(OneLine(status.compact)) + "#[nobold]\n";
        case Phase::kPassed: return TmuxText(OneLine(status.name)) + " passed\n";
        case Phase::kCounting: break;
      }
      // The break leaves only the inner switch. Here compact is AddShortForms output such as "8d
      // 15:18:28", so unlike the name it skips TmuxText.
      return TmuxText(OneLine(status.name)) + " " + status.compact + "\n";
  }
  return OneLine(status.text) + "\n";
}

int ExitCodeFor(OutputFormat format, const Status& status) {
  constexpr int kI3blocksUrgent = 33;
  return format == OutputFormat::kI3blocks && status.phase == Phase::kDueToday ? kI3blocksUrgent : 0;
}

}  // namespace pinewick::cli
