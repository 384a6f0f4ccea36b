#pragma once

#include <cstdint>
#include <optional>

namespace pinewick::qt {

// The little the backend asks of X itself, where the toolkit has no call for
// it. Every function answers "not on X" (nullopt, false) when the program
// does not run on an X display.

// Whether a compositing manager holds the display's selection for screen 0.
std::optional<bool> X11CompositorRunning();
// Whether the left button is down, asked of the server: during the window
// manager's move the toolkit does not see the button go up.
std::optional<bool> X11LeftButtonDown();
// Asks, before the window is mapped, that task bars and pagers leave it out.
bool X11SkipTaskBar(std::uintptr_t window);

}  // namespace pinewick::qt
