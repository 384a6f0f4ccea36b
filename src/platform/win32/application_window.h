#pragma once

#include <windows.h>

#include <string>

#include "platform/window.h"
#include "platform/win32/handles.h"
#include "platform/win32/native_window.h"

namespace pinewick::win32 {

// The application's own top-level window. It is made hidden and owns the
// widget's window at first, so neither shows a task-bar button.
class Win32ApplicationWindow final : public platform::ApplicationWindow, private MessageTarget {
 public:
  explicit Win32ApplicationWindow(const std::string& title = "Pinewick");
  ~Win32ApplicationWindow() override;
  Win32ApplicationWindow(const Win32ApplicationWindow&) = delete;
  Win32ApplicationWindow& operator=(const Win32ApplicationWindow&) = delete;

  void Hide() override;
  void LeaveTaskBar() override;
  bool Minimized() override;

  HWND Handle() const { return window_.Get(); }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  UniqueWindow window_;
};

}  // namespace pinewick::win32
