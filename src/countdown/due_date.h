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

// What the caption says on the holiday's own day: "Merry Christmas!" on
// Christmas Day and Julian Christmas, "Happy Christmas Eve!", "Happy New Year!".
std::optional<std::string> GreetingForTag(int tag);

// The holiday's name in a short sentence: as HolidayNameForTag, but
// "Christmas Eve" for Christmas Eve.
std::optional<std::string> ShortNameForTag(int tag);

// "8 days to Christmas", "1 day to Christmas", "less than a day to Christmas"
// before `due`; "Christmas today" from `due` for a day; whole days only.
std::string TimeLeftText(std::string_view name, TDateTime due, TDateTime now);

// "New Year - January 1 2027": the holiday's name and the date counted down to.
std::string DueDateCaption(std::string_view holiday, TDateTime due);

// Midnight of `due` in now's year, or in the next year once now is strictly
// later than that midnight. Throws Error when that day does not exist in the
// year (29 February outside leap years) or now lies outside the supported span.
TDateTime RollForward(DueDay due, TDateTime now);

}  // namespace pinewick
