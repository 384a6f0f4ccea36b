/*
 * Turns the stored texts of an event into a checked OwnEvent and works out when it falls.
 * OwnEventFromStored is the way in: the moment goes through ParseIsoMoment, which ends in
 * IsUsableEventMoment, and the name through IsUsableEventName, which counts characters with
 * Utf8Length. Unusable text comes back as nullopt or false. NextOccurrence then picks a year and
 * leaves the date itself to OccurrenceIn. Nothing is kept between calls.
 */
#include "countdown/own_event.h"

#include <cstdio>

#include "base/ascii_case.h"

namespace pinewick {

namespace {

// The digits at text[at, at + count) as a number; nullopt if any is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  // No bounds check here: the caller must know that at + count lies within the text.
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// The number of characters in valid UTF-8 (shortest forms, no surrogates);
// nullopt for anything else.
std::optional<std::size_t> Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t code = 0;
    // The leads left out can't start valid text: 0x80 to 0xBF are continuation bytes, 0xC0 and
    // 0xC1 would be overlong forms, and 0xF5 upwards would pass 0x10FFFF.
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, code = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Keeps text[i + k] in range for a sequence cut off at the end: a lone 0xC3 has one byte left
    // and needs one extra, so 1 <= 1 refuses it.
    if (text.size() - i <= extra) return std::nullopt;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = (code << 6) | (next & 0x3F);
    }
    if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (extra == 3 && (code < 0x10000 || code > 0x10FFFF))) {
      return std::nullopt;
    }
    i += extra + 1;
  }
  return count;
}

}  // namespace

std::string FormatIsoMoment(const DateTimeParts& moment) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", moment.year, moment.month, moment.day, moment.hour,
                moment.minute);
  return text;
}

std::optional<DateTimeParts> ParseIsoMoment(std::string_view text) {
  // These two lengths make every fixed position read below exist, so this test must stay first.
  if (text.size() != 10 && text.size() != 16) return std::nullopt;
  if (text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  if (!year || !month || !day) return std::nullopt;
  DateTimeParts moment{*year, *month, *day};
  if (text.size() == 16) {
    if (text[10] != 'T' || text[13] != ':') return std::nullopt;
    const auto hour = Digits(text, 11, 2);
    const auto minute = Digits(text, 14, 2);
    if (!hour || !minute) return std::nullopt;
    moment.hour = *hour;
    moment.minute = *minute;
  }
  // Digits alone still let through 2027-02-30 or 24:00.
  if (!IsUsableEventMoment(moment)) return std::nullopt;
  return moment;
}

// Seconds must be zero because the stored form has no place for them, and a moment written and
// read back would otherwise differ.
bool IsUsableEventMoment(const DateTimeParts& moment) {
  return IsValidDate(moment.year, moment.month, moment.day) && moment.hour >= 0 && moment.hour <= 23 &&
         moment.minute >= 0 && moment.minute <= 59 && moment.second == 0 && moment.millisecond == 0;
}

bool IsUsableEventName(std::string_view name) {
  const auto length = Utf8Length(name);
  if (!length || *length > kOwnEventNameMaxCharacters) return false;
  // An empty name is refused here too, since nothing is found in it.
  return name.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

std::optional<OwnEvent> OwnEventFromStored(std::string_view name, std::string_view moment,
                                           std::string_view everyYear) {
  const std::optional<DateTimeParts> parts = ParseIsoMoment(moment);
  if (!IsUsableEventName(name) || !parts) return std::nullopt;
  OwnEvent event{std::string(name), *parts, false};
  // Text other than the two words rejects the whole event instead of counting as false.
  if (EqualsIgnoringCase(everyYear, "True")) {
    event.everyYear = true;
  } else if (!EqualsIgnoringCase(everyYear, "False")) {
    return std::nullopt;
  }
  return event;
}

TDateTime OccurrenceIn(const OwnEvent& event, int year) {
  DateTimeParts moment = event.moment;
  moment.year = year;
  // Must come before encoding: an event of 29 February 2028 asked for in 2029 becomes 28 February
  // 2029. Only the copy changes, so 2032 gives the 29th again.
  if (moment.month == 2 && moment.day == 29 && !IsLeapYear(year)) moment.day = 28;
  moment.second = moment.millisecond = 0;
  return EncodeDateTime(moment);
}

TDateTime NextOccurrence(const OwnEvent& event, TDateTime now) {
  const TDateTime own = OccurrenceIn(event, event.moment.year);
  // A one-off event is returned even when it has passed, so the result may lie before `now`.
  if (!event.everyYear || now <= own) return own;
  const int year = YearOf(now);
  const TDateTime thisYear = OccurrenceIn(event, year);
  // For 3 May 2027 18:30 yearly, 3 May 2029 18:30 still gives that same moment, and a minute later
  // gives 2030.
  return now > thisYear ? OccurrenceIn(event, year + 1) : thisYear;
}

}  // namespace pinewick
