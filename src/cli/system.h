#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/registry.h"

// What the command takes from the system it runs on, one file per system.
namespace pinewick::cli {

// UTF-8 bytes out as they are; a reader that goes away ends the writes with
// an error, not a signal.
void PrepareStreams();

// The widget's settings: the registry on Windows, the settings file on
// Linux; null when there is no place to look.
std::unique_ptr<platform::Registry> OpenWidgetSettings();

std::unique_ptr<platform::Clock> MakeSystemClock();

}  // namespace pinewick::cli
