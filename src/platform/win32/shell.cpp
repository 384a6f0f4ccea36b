#include "platform/win32/shell.h"

#include <windows.h>
#include <shellapi.h>

namespace pinewick::win32 {

void Win32Shell::Open(const std::string& address) {
  // Nothing to tell the user if no program takes the address.
  ShellExecuteA(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace pinewick::win32
