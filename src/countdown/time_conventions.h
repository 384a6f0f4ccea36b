#pragma once

#include <string>

#include "countdown/locale_service.h"

namespace pinewick {

// How the long time is written: "05:07:09", "5:07:09 pm", "AM 5.07.09".
struct TimeConventions {
  char separator = ':';
  bool leadingZero = true;
  bool twentyFourHour = true;
  bool designatorFirst = false;  // 12-hour clock only
  std::string am;                // hours 0 to 11
  std::string pm;                // hours 12 to 23

  friend bool operator==(const TimeConventions&, const TimeConventions&) = default;
};

// English (United Kingdom) as it ships: 24-hour clock, leading zero, ':'.
inline const TimeConventions kEnglishUkTimeConventions{':', true, true, false, "am", "pm"};

// Reads each item from `locale`; nullptr means no locale data at all, which
// gives kEnglishUkTimeConventions. An item the service cannot supply takes
// its own fallback: ':' (also for a separator that is empty or longer than
// one character), "0" for the three numbers, "am" and "pm". A number item
// means its first choice when it is 0 and its second for any other decimal
// integer (optional sign, digits only); text that is not such a number is
// treated as unreadable.
TimeConventions ReadTimeConventions(LocaleService* locale);

// hours, separator, two-digit minutes, separator, two-digit seconds, and on
// the 12-hour clock the designator after or before one space. Hours run
// 0..23; with the 12-hour clock 0 shows as 12 and 13..23 as 1..11. Throws
// Error for a field out of range.
std::string FormatLongTime(int hours, int minutes, int seconds, const TimeConventions& conventions);

}  // namespace pinewick
