#pragma once

#include <string>

#include "countdown/date_time.h"
#include "countdown/time_conventions.h"

namespace pinewick {

// "12 days, 05:07:09": whole days between the two moments, then the time
// beyond them. Once due has passed the same text counts the time elapsed.
// The day count never carries a sign; one day reads "1 day", every other
// count "N days". Both moments must be finite and less than 2^53 days apart,
// or Error is thrown.
std::string BuildCountdownText(TDateTime due, TDateTime now, const TimeConventions& conventions);

}  // namespace pinewick
