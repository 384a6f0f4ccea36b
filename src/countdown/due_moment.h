#pragma once

#include <functional>
#include <optional>
#include <string>

#include "countdown/date_time.h"
#include "countdown/own_event.h"

namespace pinewick {

// What a countdown counts to: the user's own event when there is one, else
// the holiday of a due-date tag (see DueDayForTag).
struct DueTarget {
  int holidayTag = 0;
  std::optional<OwnEvent> event;

  friend bool operator==(const DueTarget&, const DueTarget&) = default;
};

// The next moment counted to from `from`: the event's next occurrence or the
// holiday's midnight rolled forward; nullopt for a tag with no holiday.
std::optional<TDateTime> NextDueMoment(const DueTarget& target, TDateTime from);

// The moment counted to at `now`: the next one, or, with the day greeted, an
// occurrence whose 24 hours still run. `inDueDay` tells whether the due day
// of a local moment lasts at the current time.
std::optional<TDateTime> DueMomentAt(const DueTarget& target, TDateTime now, bool greetOnTheDay,
                                     const std::function<bool(TDateTime)>& inDueDay);

// The due day is the 24 hours of real time from the due moment, however the
// clocks change; both moments universal.
enum class DueDayPhase { kBefore, kDuring, kOver };
DueDayPhase DueDayPhaseAt(double dueUtc, double nowUtc);

// What the caption says on the day: the holiday's greeting or "<event name>!".
std::optional<std::string> DueDayGreeting(const DueTarget& target);

// What the caption says once a one-off event's day is over.
inline constexpr const char* kEventPassedText = "Event passed";

// "Mum's birthday was on March 14 2027": when a one-off event was.
std::string EventPassedHint(const std::string& name, TDateTime due);

}  // namespace pinewick
