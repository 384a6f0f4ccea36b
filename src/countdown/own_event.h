#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "countdown/date_time.h"

namespace pinewick {

// The user's own event: a name, a local moment (seconds and milliseconds
// zero) and whether it comes back every year.
struct OwnEvent {
  std::string name;
  DateTimeParts moment;
  bool everyYear = false;

  friend bool operator==(const OwnEvent&, const OwnEvent&) = default;
};

inline constexpr std::size_t kOwnEventNameMaxCharacters = 60;

// The stored values of the event, beside the widget's other settings.
inline constexpr const char* kEventNameValue = "MyEventName";
inline constexpr const char* kEventDateValue = "MyEventDate";
inline constexpr const char* kEventEveryYearValue = "MyEventEveryYear";

// "2027-05-03T18:30": the stored form of the moment.
std::string FormatIsoMoment(const DateTimeParts& moment);

// "YYYY-MM-DDTHH:MM" or "YYYY-MM-DD" (midnight), a date the calendar has and
// a time of day; nullopt for anything else, leading or trailing blanks too.
std::optional<DateTimeParts> ParseIsoMoment(std::string_view text);

// A date the calendar has and a time of day to the minute.
bool IsUsableEventMoment(const DateTimeParts& moment);

// Valid UTF-8 holding something other than blanks, at most 60 characters.
bool IsUsableEventName(std::string_view name);

// The event from its stored values: a usable name, the moment as
// ParseIsoMoment reads it and "True" or "False" in any case; nullopt unless
// all three can be used.
std::optional<OwnEvent> OwnEventFromStored(std::string_view name, std::string_view moment,
                                           std::string_view everyYear);

// The moment of the event in `year`: 29 February falls on 28 February in
// the years that lack it. Throws Error outside the supported years.
TDateTime OccurrenceIn(const OwnEvent& event, int year);

// The moment counted down to at `now`. A one-off event has only its own.
// A yearly one is next at the first occurrence, from its own date on, that
// `now` is not later than (as a holiday rolls forward).
TDateTime NextOccurrence(const OwnEvent& event, TDateTime now);

}  // namespace pinewick
