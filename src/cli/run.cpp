/*
 * Parses the arguments, merges them with the stored choice and prints one status, or one per
 * second when following. Help returns before the stored choice is read. Usage errors and later
 * failures get separate exit codes.
 */
#include "cli/run.h"

#include <exception>

#include "cli/arguments.h"
#include "cli/status_line.h"
#include "cli/stored_choice.h"

namespace pinewick::cli {

namespace {

constexpr const char* kProgram = "pinewick-countdown: ";

}  // namespace

int RunCountdown(const std::vector<std::string>& args, platform::Registry* settings, platform::Clock& clock,
                 const Sleep& sleep, const Streams& streams) {
  Options options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& error) {
    streams.err(std::string(kProgram) + error.what() + "\nTry 'pinewick-countdown --help'.\n");
    return kExitUsage;
  }
  if (options.help) {
    streams.out(kUsageText);
    return 0;
  }
  try {
    const CountdownChoice choice = ChooseCountdown(options, settings ? ReadStoredChoice(*settings) : CountdownChoice{});
    if (!options.follow) {
      const Status status = StatusAt(choice, clock);
      // A reader that has gone ends the run with 0, even when ExitCodeFor would return another
      // code.
      if (!streams.out(FormatStatus(options.format, status, false))) return 0;
      return ExitCodeFor(options.format, status);
    }
    // The choice stays fixed while following; only the status is worked out anew from the clock.
    EverySecond(clock, sleep, [&] { return streams.out(FormatStatus(options.format, StatusAt(choice, clock), true)); });
    return 0;
  } catch (const std::exception& error) {
    streams.err(std::string(kProgram) + error.what() + "\n");
    return kExitFailure;
  }
}

}  // namespace pinewick::cli
