#include "countdown/countdown_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/error.h"

namespace pinewick {

std::string BuildCountdownText(TDateTime due, TDateTime now, const TimeConventions& conventions) {
  const double span = std::fabs(due - now);
  // Also false for NaN and infinities; below 2^53 the day count is a whole
  // number an int64 holds exactly.
  if (!(span < 9007199254740992.0)) {
    char text[112];
    std::snprintf(text, sizeof text, "Countdown moments out of range: %.17g and %.17g", due, now);
    throw Error(text);
  }
  // The order of these operations is part of the result: every product and
  // sum is rounded as written.
  const double days = std::trunc(span);
  const double r = due - (now + days);
  const double remainder = r - std::trunc(r);
  auto ms = static_cast<std::int64_t>(RoundHalfEven(std::fabs(remainder) * static_cast<double>(kMillisecondsPerDay)));
  ms %= kMillisecondsPerDay;

  const auto hours = static_cast<int>(ms / 3'600'000);
  const auto minutes = static_cast<int>(ms / 60'000 % 60);
  const auto seconds = static_cast<int>(ms % 60'000 / 1000);
  // One day is "1 day"; every other count, 0 included, is plural.
  const char* unit = days == 1.0 ? " day, " : " days, ";
  return std::to_string(static_cast<std::int64_t>(days)) + unit +
         FormatLongTime(hours, minutes, seconds, conventions);
}

}  // namespace pinewick
