#pragma once

// Windows whose messages reach a C++ object. The object travels in the
// creation parameters, is kept in the window's user data from WM_NCCREATE on,
// and no exception ever leaves the window procedure.

#include <windows.h>

#include <string>

#include "platform/win32/handles.h"

namespace pinewick::win32 {

class MessageTarget {
 public:
  virtual ~MessageTarget() = default;
  virtual LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

struct NativeWindowDesc {
  const char* className = nullptr;
  const char* caption = "";
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  HWND parent = nullptr;  // the owner of a top-level window, or HWND_MESSAGE
  HICON classIcon = nullptr;
};

// Registers the class on first use and makes the window; throws
// pinewick::Error with the system's code when either fails.
UniqueWindow CreateNativeWindow(const NativeWindowDesc& desc, MessageTarget* target);

// Destroys the window with its messages no longer reaching the target, so an
// owner can let go of its window while its own members are being torn down.
void DestroyNativeWindow(UniqueWindow& window);

// The module whose resources (icon, manifest) the backend uses.
HINSTANCE ProgramInstance();

// GetLastError(), never 0: a failure must not be reported as success.
DWORD LastErrorOr(DWORD fallback);

// Throws pinewick::Error: "`what` (system error N)" with GetLastError()'s code.
[[noreturn]] void ThrowSystemError(const std::string& what);

}  // namespace pinewick::win32
