#pragma once

#include <memory>
#include <string_view>

#include "platform/clock.h"
#include "platform/registry.h"

// What the command takes from the system it runs on, one file per system.
namespace pinewick::cli {

// A reader that goes away ends the writes with an error, not a signal.
void PrepareStreams();

// UTF-8 text to standard output, at once; false once it cannot be written
// (the reader went away). A pipe or file gets the bytes as they are.
bool WriteOutput(std::string_view text);
void WriteErrors(std::string_view text);

// The widget's settings: the registry on Windows, the settings file on
// Linux; null when there is no place to look.
std::unique_ptr<platform::Registry> OpenWidgetSettings();

std::unique_ptr<platform::Clock> MakeSystemClock();

}  // namespace pinewick::cli
