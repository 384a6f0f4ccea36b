#pragma once

#include <string>

#include "cli/arguments.h"
#include "cli/stored_choice.h"
#include "platform/clock.h"

namespace pinewick::cli {

enum class Phase { kCounting, kDueToday, kPassed };

// The countdown at one moment, in the widget's words.
struct Status {
  Phase phase = Phase::kCounting;
  std::string text;     // the caption: "8 days, 15:18:28", "Merry Christmas!", "Event passed"
  std::string tooltip;  // "Till Christmas - December 25 2026\n8 days to Christmas", "Trip was on March 14 2027"
  std::string name;     // "Christmas Eve", the event's name
  std::string compact;  // "8d 15:18:28"; the greeting on a greeted day, "passed" after it
  std::string brief;    // "8d", "15h", "18m", "28s", "today", "passed"
};

// The command line's choice over the stored one: --due (with --name) or
// --holiday replace the target, the stored greeting setting stays.
CountdownChoice ChooseCountdown(const Options& options, const CountdownChoice& stored);

// Throws Error only where the calendar ends (after 9999).
Status StatusAt(const CountdownChoice& choice, platform::Clock& clock);

// One status in a format, ending with a newline. A followed i3blocks block
// (interval=persist) reads one line each time, its full text.
std::string FormatStatus(OutputFormat format, const Status& status, bool follow);

// 33 makes an i3blocks block urgent: the due day. Otherwise 0.
int ExitCodeFor(OutputFormat format, const Status& status);

}  // namespace pinewick::cli
