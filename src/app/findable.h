#pragma once

#include <optional>
#include <span>

#include "platform/geometry.h"
#include "platform/screen.h"

namespace pinewick {

// A widget a user cannot find (a monitor unplugged, the resolution lowered)
// is of no use. It counts as findable while some monitor's work area holds a
// quarter of it and at least 48 x 48 pixels of it (all of it, for a smaller
// widget). Otherwise it belongs in the work area of the nearest monitor: as
// near its old place as fits, or at the work area's top left when it is the
// larger. Returns that position, or nothing when the widget may stay (or there
// is no monitor to go to).
std::optional<platform::Point> FindablePosition(const platform::Rect& widget,
                                                std::span<const platform::Monitor> monitors);

}  // namespace pinewick
