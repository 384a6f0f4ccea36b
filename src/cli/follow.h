#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"

namespace pinewick::cli {

// Sleeps about this many milliseconds; may wake early or late.
using Sleep = std::function<void(std::int64_t ms)>;

// Calls `emit` at once and then each time the countdown turns to another
// second, until it returns false. The caption counts whole seconds left,
// truncated, so it turns 1 ms past each whole second of the clock; that is
// when this wakes. Every wait is measured from the clock anew, so late
// wakings never add up: a second is never emitted twice, and one is skipped
// only when a waking comes more than a second late.
void EverySecond(platform::Clock& clock, const Sleep& sleep, const std::function<bool()>& emit);

}  // namespace pinewick::cli
