/*
 * Provides the command's streams, settings and clock on POSIX systems.
 */
#include <csignal>
#include <cstdio>

#include "cli/system.h"
#include "platform/qt/libc_clock.h"
#include "platform/qt/registry.h"

namespace pinewick::cli {

// Writing to a closed pipe now fails with EPIPE instead of killing the process, which lets
// WriteOutput return false.
void PrepareStreams() { std::signal(SIGPIPE, SIG_IGN); }

bool WriteOutput(std::string_view text) {
  // Flushed each time, since stdout to a pipe is normally block-buffered.
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

void WriteErrors(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

std::unique_ptr<platform::Registry> OpenWidgetSettings() {
  const platform::Result<std::string> path = qt::DefaultSettingsPath();
  if (!path) return nullptr;
  return std::make_unique<qt::SettingsFileRegistry>(*path);
}

std::unique_ptr<platform::Clock> MakeSystemClock() { return std::make_unique<qt::LibcClock>(); }

}  // namespace pinewick::cli
