#include "platform/win32/screen.h"

#include <windows.h>

#include "platform/win32/handles.h"

namespace pinewick::win32 {

int Win32Screen::Width() { return GetSystemMetrics(SM_CXSCREEN); }

int Win32Screen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

int Win32Screen::PixelsPerInch() {
  const WindowDc screen(nullptr);
  return screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
}

}  // namespace pinewick::win32
