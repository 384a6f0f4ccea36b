#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "cli/system.h"
#include "platform/win32/clock.h"
#include "platform/win32/registry.h"

namespace pinewick::cli {

namespace {

// A console shows text in its own code page; UTF-16 reaches it whole without
// changing that page for the programs that run in it after this one.
bool WriteToConsole(HANDLE console, std::string_view text) {
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring converted(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, converted.data(), wide);
  DWORD written = 0;
  return WriteConsoleW(console, converted.data(), static_cast<DWORD>(wide), &written, nullptr) != 0;
}

bool Write(std::FILE* stream, DWORD handleId, std::string_view text) {
  const HANDLE handle = GetStdHandle(handleId);
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
    return WriteToConsole(handle, text);
  }
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
}

}  // namespace

void PrepareStreams() {
  // "\n" as written: the status bars and scripts that read it split lines on it.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool WriteOutput(std::string_view text) { return Write(stdout, STD_OUTPUT_HANDLE, text); }

void WriteErrors(std::string_view text) { Write(stderr, STD_ERROR_HANDLE, text); }

std::unique_ptr<platform::Registry> OpenWidgetSettings() { return std::make_unique<win32::Win32Registry>(); }

std::unique_ptr<platform::Clock> MakeSystemClock() { return std::make_unique<win32::Win32Clock>(); }

}  // namespace pinewick::cli
