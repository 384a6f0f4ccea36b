#include "countdown/due_date.h"

#include <array>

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
  return now > thisYear ? EncodeDate(year + 1, due.month, due.day) : thisYear;
}

}  // namespace pinewick
