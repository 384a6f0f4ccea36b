/*
 * Gathers the arguments, settings, clock and output functions and lets RunCountdown decide the
 * exit status.
 */
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "cli/run.h"
#include "cli/system.h"

int main(int argc, char** argv) {
  using namespace pinewick::cli;
  PrepareStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  // May be null; RunCountdown then starts from the default choice.
  const auto settings = OpenWidgetSettings();
  const auto clock = MakeSystemClock();
  const Sleep sleep = [](std::int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  return RunCountdown(args, settings.get(), *clock, sleep, {WriteOutput, WriteErrors});
}
