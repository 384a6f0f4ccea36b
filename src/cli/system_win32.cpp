#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/system.h"
#include "platform/win32/clock.h"
#include "platform/win32/registry.h"

namespace pinewick::cli {

void PrepareStreams() {
  // A console shows the bytes as UTF-8; a pipe gets them unchanged, "\n" included.
  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

std::unique_ptr<platform::Registry> OpenWidgetSettings() { return std::make_unique<win32::Win32Registry>(); }

std::unique_ptr<platform::Clock> MakeSystemClock() { return std::make_unique<win32::Win32Clock>(); }

}  // namespace pinewick::cli
