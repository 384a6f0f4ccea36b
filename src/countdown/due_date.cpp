/*
 * Maps holiday tags to dates, names and greetings, and turns a due moment into text. The tag
 * functions return no value for an unknown tag and leave the failure to the caller. RollForward
 * picks the year a holiday falls in, while the two text functions take a moment already chosen.
 */
#include "countdown/due_date.h"

#include <array>
#include <cmath>

namespace pinewick {

std::optional<DueDay> DueDayForTag(int tag) {
  switch (tag) {
    case 0:
      return kChristmasDay;
    case 1:
      return kNewYearsDay;
    case 2:
      return kJulianChristmas;
    case 3:
      return kChristmasEve;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> HolidayNameForTag(int tag) {
  switch (tag) {
    case 0:
    case 3:
      return "Christmas";
    case 1:
      return "New Year";
    case 2:
      return "Julian Christmas";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> GreetingForTag(int tag) {
  switch (tag) {
    case 0:
    case 2:
      return "Merry Christmas!";
    case 1:
      return "Happy New Year!";
    case 3:
      return "Happy Christmas Eve!";
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ShortNameForTag(int tag) {
  if (tag == 3) return "Christmas Eve";
  return HolidayNameForTag(tag);
}

std::string TimeLeftText(std::string_view name, TDateTime due, TDateTime now) {
  const std::string holiday(name);
  // Takes every moment from due on, however late, so the floor below works on a positive
  // difference.
  if (now >= due) return holiday + " today";
  // A gap of 1.75 days floors to 1 and reads "1 day", while 0.75 reads "less than a day".
  const double days = std::floor(due - now);
  if (days < 1) return "less than a day to " + holiday;
  if (days < 2) return "1 day to " + holiday;
  return std::to_string(static_cast<long long>(days)) + " days to " + holiday;
}

std::string DueDateCaption(std::string_view holiday, TDateTime due) {
  static constexpr std::array<const char*, 12> kMonths = {"January", "February", "March",     "April",
                                                          "May",     "June",     "July",      "August",
                                                          "September", "October", "November", "December"};
  const DateTimeParts date = DecodeDateTime(due);
  return std::string(holiday) + " - " + kMonths[static_cast<std::size_t>(date.month - 1)] + " " +
         std::to_string(date.day) + " " + std::to_string(date.year);
}

TDateTime RollForward(DueDay due, TDateTime now) {
  const int year = YearOf(now);
  const TDateTime thisYear = EncodeDate(year, due.month, due.day);
  // With Christmas Day, midnight on 25 December 2026 still gives 2026, but 10:00 that day gives
  // 2027. In 9999 the following year is out of range and EncodeDate throws.
  return now > thisYear ? EncodeDate(year + 1, due.month, due.day) : thisYear;
}

}  // namespace pinewick
