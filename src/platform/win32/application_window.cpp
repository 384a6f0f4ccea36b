#include "platform/win32/application_window.h"

#include "resource_ids.h"

namespace pinewick::win32 {

namespace {
constexpr const char* kWindowClass = "PinewickApplication";
}

Win32ApplicationWindow::Win32ApplicationWindow(const std::string& title) {
  NativeWindowDesc desc;
  desc.className = kWindowClass;
  desc.caption = title.c_str();
  // Minimizable with a system menu, so the task bar could minimize it, but
  // never shown: the size is nil and WS_VISIBLE is left out.
  desc.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
  desc.classIcon = LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(PINEWICK_ICON_ID));
  window_ = CreateNativeWindow(desc, this);
}

Win32ApplicationWindow::~Win32ApplicationWindow() { DestroyNativeWindow(window_); }

void Win32ApplicationWindow::Hide() { ShowWindow(window_.Get(), SW_HIDE); }

void Win32ApplicationWindow::LeaveTaskBar() {
  // A tool window gets no task-bar button and no place in Alt+Tab.
  const LONG style = GetWindowLongA(window_.Get(), GWL_EXSTYLE);
  SetWindowLongA(window_.Get(), GWL_EXSTYLE, style | WS_EX_TOOLWINDOW);
}

bool Win32ApplicationWindow::Minimized() { return IsIconic(window_.Get()) != FALSE; }

LRESULT Win32ApplicationWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      // Only the widget's own close ends the program; the default would destroy this window.
      return 0;
    case WM_NCDESTROY:
      window_.Release();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace pinewick::win32
