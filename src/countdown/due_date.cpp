#include "countdown/due_date.h"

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

TDateTime RollForward(DueDay due, TDateTime now) {
  const int year = YearOf(now);
  const TDateTime thisYear = EncodeDate(year, due.month, due.day);
  return now > thisYear ? EncodeDate(year + 1, due.month, due.day) : thisYear;
}

}  // namespace pinewick
