#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/run.h"
#include "cli/system.h"

namespace {

bool WriteOut(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

void WriteErr(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void SleepMs(std::int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv) {
  using namespace pinewick::cli;
  PrepareStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto settings = OpenWidgetSettings();
  const auto clock = MakeSystemClock();
  return RunCountdown(args, settings.get(), *clock, SleepMs, {WriteOut, WriteErr});
}
