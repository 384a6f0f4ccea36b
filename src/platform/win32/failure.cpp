/*
 * Pairs a Win32 error code with a readable text: LastFailure picks the code, SystemFailure asks
 * SystemText for the words, and a code the system cannot describe gets a line made here.
 */
#include "platform/win32/failure.h"

#include <cstdio>
#include <memory>
#include <string>

namespace pinewick::win32 {
namespace {

struct LocalFreeDeleter {
  void operator()(char* text) const { LocalFree(text); }
};

std::string SystemText(DWORD code) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system makes the buffer and writes its address through
  // the cast pointer, so `text` stays null on failure; LocalFree must release it.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  const std::unique_ptr<char, LocalFreeDeleter> owner(text);
  // The ui cuts the text to its length; a longer one must not fail here.
  if (length > 0 && text != nullptr) return std::string(text, length);
  char unknown[48];
  std::snprintf(unknown, sizeof unknown, "Unknown error 0x%X.\r\n", static_cast<unsigned>(code));
  return unknown;
}

}  // namespace

platform::Failure SystemFailure(DWORD code) { return {code, SystemText(code)}; }

platform::Failure LastFailure(DWORD fallback) {
  // Read before SystemText runs, since its own calls can overwrite the thread's last error.
  const DWORD code = GetLastError();
  return SystemFailure(code != 0 ? code : fallback);
}

}  // namespace pinewick::win32
