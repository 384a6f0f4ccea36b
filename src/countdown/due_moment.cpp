#include "countdown/due_moment.h"

#include "countdown/due_date.h"

namespace pinewick {

std::optional<TDateTime> NextDueMoment(const DueTarget& target, TDateTime from) {
  if (target.event) return NextOccurrence(*target.event, from);
  if (const auto day = DueDayForTag(target.holidayTag)) return RollForward(*day, from);
  return std::nullopt;
}

std::optional<TDateTime> DueMomentAt(const DueTarget& target, TDateTime now, bool greetOnTheDay,
                                     const std::function<bool(TDateTime)>& inDueDay) {
  if (greetOnTheDay) {
    // No change of the clocks moves a day by as much as a day: an occurrence
    // whose 24 hours still run began less than two local days ago.
    const std::optional<TDateTime> recent = NextDueMoment(target, now - 2.0);
    if (recent && (*recent > now || inDueDay(*recent))) return recent;
  }
  return NextDueMoment(target, now);
}

DueDayPhase DueDayPhaseAt(double dueUtc, double nowUtc) {
  if (nowUtc < dueUtc) return DueDayPhase::kBefore;
  return nowUtc < dueUtc + 1.0 ? DueDayPhase::kDuring : DueDayPhase::kOver;
}

std::optional<std::string> DueDayGreeting(const DueTarget& target) {
  if (target.event) return target.event->name + "!";
  return GreetingForTag(target.holidayTag);
}

std::string EventPassedHint(const std::string& name, TDateTime due) {
  std::string caption = DueDateCaption(name, due);
  return caption.replace(name.size(), 3, " was on ");
}

}  // namespace pinewick
