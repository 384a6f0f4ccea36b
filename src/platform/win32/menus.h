#pragma once

#include <windows.h>

#include <vector>

#include "platform/menus.h"
#include "platform/win32/handles.h"
#include "platform/win32/native_window.h"

namespace pinewick::win32 {

// A native popup menu with the items as given: captions with their access
// keys, check and radio marks, the default item in bold, disabled items,
// separators and submenus. Throws pinewick::Error when the system refuses.
UniqueMenu BuildNativeMenu(const std::vector<platform::NativeMenuItem>& items);

// Popup menus, built afresh at every opening. The menu belongs to the
// foreground window when that is one of the program's (the widget, or the
// tray icon's window after ForegroundForMenu), else to a hidden window of its
// own made foreground, so a click elsewhere closes it.
class Win32Menus final : public platform::Menus, private MessageTarget {
 public:
  Win32Menus();
  ~Win32Menus() override;
  Win32Menus(const Win32Menus&) = delete;
  Win32Menus& operator=(const Win32Menus&) = delete;

  int TrackPopup(const std::vector<platform::NativeMenuItem>& items, platform::Point at) override;
  platform::Point CursorPosition() override;

  HWND FallbackOwner() const { return window_.Get(); }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  UniqueWindow window_;
};

}  // namespace pinewick::win32
