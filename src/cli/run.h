#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/follow.h"
#include "platform/clock.h"
#include "platform/registry.h"

namespace pinewick::cli {

struct Streams {
  // False once the reader has gone (a closed pipe): the run then ends quietly.
  std::function<bool(std::string_view)> out;
  std::function<void(std::string_view)> err;
};

inline constexpr int kExitUsage = 2;
inline constexpr int kExitFailure = 1;

// The whole command: `args` after the program's name, the widget's settings
// (null when there are none to read), the clock, and for --follow the sleep.
// Returns the exit status.
int RunCountdown(const std::vector<std::string>& args, platform::Registry* settings, platform::Clock& clock,
                 const Sleep& sleep, const Streams& streams);

}  // namespace pinewick::cli
