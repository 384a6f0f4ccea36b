#include <csignal>

#include "cli/system.h"
#include "platform/qt/libc_clock.h"
#include "platform/qt/registry.h"

namespace pinewick::cli {

void PrepareStreams() { std::signal(SIGPIPE, SIG_IGN); }

std::unique_ptr<platform::Registry> OpenWidgetSettings() {
  const platform::Result<std::string> path = qt::DefaultSettingsPath();
  if (!path) return nullptr;
  return std::make_unique<qt::SettingsFileRegistry>(*path);
}

std::unique_ptr<platform::Clock> MakeSystemClock() { return std::make_unique<qt::LibcClock>(); }

}  // namespace pinewick::cli
