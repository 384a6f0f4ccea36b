#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "countdown/date_time.h"

namespace pinewick {

// A yearly holiday as month and day; the year comes from the current moment.
struct DueDay {
  int month = 0;
  int day = 0;

  friend bool operator==(const DueDay&, const DueDay&) = default;
};

inline constexpr DueDay kChristmasDay{12, 25};
inline constexpr DueDay kNewYearsDay{1, 1};
inline constexpr DueDay kJulianChristmas{1, 7};
inline constexpr DueDay kChristmasEve{12, 24};

// The menu items carry their holiday as a tag: 0 Christmas Day, 1 New Year,
// 2 Julian Christmas, 3 Christmas Eve. Any other tag has none.
std::optional<DueDay> DueDayForTag(int tag);

// "Christmas", "New Year", "Julian Christmas", "Christmas" for the tags above.
std::optional<std::string> HolidayNameForTag(int tag);

// "New Year - January 1 2027": the holiday's name and the date counted down to.
std::string DueDateCaption(std::string_view holiday, TDateTime due);

// Midnight of `due` in now's year, or in the next year once now is strictly
// later than that midnight. Throws Error when that day does not exist in the
// year (29 February outside leap years) or now lies outside the supported span.
TDateTime RollForward(DueDay due, TDateTime now);

}  // namespace pinewick
