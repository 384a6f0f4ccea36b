/*
 * Builds native popup menus from item lists and shows them, returning the chosen command.
 * TrackPopup makes the whole menu first, then settles which window owns it, and blocks until the
 * menu closes. Submenus are built by recursion and pass to their parent on insertion. The hidden
 * window lives as long as the object and steps in when the foreground window belongs to another
 * thread.
 */
#include "platform/win32/menus.h"

#include <string>


namespace pinewick::win32 {

namespace {

constexpr const char* kWindowClass = "PinewickMenuOwner";

[[noreturn]] void ThrowMenuError(const char* what) {
  ThrowSystemError(std::string("Cannot build the menu: ") + what + " failed");
}

// Command 0 marks an item that opens a submenu, even when it has no children; a separator may
// carry 0 too, so it is ruled out first.
bool IsSubmenu(const platform::NativeMenuItem& item) { return !item.separator && item.command == 0; }

UINT StateOf(const platform::NativeMenuItem& item) {
  UINT state = 0;
  if (item.checked) state |= MFS_CHECKED;
  if (item.isDefault) state |= MFS_DEFAULT;
  if (!item.enabled) state |= MFS_DISABLED;
  return state;
}

// Compares threads, not processes: a window made by another thread of this program does not pass.
bool IsOwnWindow(HWND window) {
  return window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

}  // namespace

UniqueMenu BuildNativeMenu(const std::vector<platform::NativeMenuItem>& items) {
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) ThrowMenuError("CreatePopupMenu");
  UINT position = 0;
  for (const platform::NativeMenuItem& item : items) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    // The string is only read during the insertion.
    std::string caption = item.caption;
    UniqueMenu submenu;
    if (item.separator) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
    } else {
      info.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE | MIIM_FTYPE;
      info.fType = item.radio ? MFT_RADIOCHECK : MFT_STRING;
      info.fState = StateOf(item);
      info.wID = static_cast<UINT>(item.command);
      info.dwTypeData = caption.data();
      info.cch = static_cast<UINT>(caption.size());
      if (IsSubmenu(item)) {
        // Held by `submenu` until the insertion succeeds, so a throw in between destroys it; the
        // parent does not own it yet.
        submenu = BuildNativeMenu(item.children);
        info.fMask |= MIIM_SUBMENU;
        info.hSubMenu = submenu.Get();
      }
    }
    if (!InsertMenuItemA(menu.Get(), position, TRUE, &info)) ThrowMenuError("InsertMenuItem");
    // From here the submenu is destroyed with its parent.
    submenu.Release();
    ++position;
  }
  return menu;
}

Win32Menus::Win32Menus() {
  NativeWindowDesc desc;
  desc.className = kWindowClass;
  // Without WS_VISIBLE and with a size of zero the window never shows by itself.
  desc.style = WS_POPUP;
  window_ = CreateNativeWindow(desc, this);
}

// Cuts the link to this object before destroying, so HandleMessage is not called on a
// half-destroyed object.
Win32Menus::~Win32Menus() { DestroyNativeWindow(window_); }

int Win32Menus::TrackPopup(const std::vector<platform::NativeMenuItem>& items, platform::Point at) {
  const UniqueMenu menu = BuildNativeMenu(items);
  HWND owner = GetForegroundWindow();
  if (!IsOwnWindow(owner)) {
    owner = window_.Get();
    SetForegroundWindow(owner);
  }
  // TPM_RETURNCMD makes the call return the chosen item's ID instead of posting WM_COMMAND. It
  // returns 0 when the menu is dismissed or cannot be shown, which is why 0 cannot serve as a real
  // command.
  const int chosen = static_cast<int>(
      TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
  // The usual fix: without a message after it, the next opening from the
  // notification area can close at once.
  PostMessageA(owner, WM_NULL, 0, 0);
  return chosen;
}

platform::Point Win32Menus::CursorPosition() {
  POINT cursor{};
  GetCursorPos(&cursor);
  return {cursor.x, cursor.y};
}

LRESULT Win32Menus::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Sent to every top-level window of a process asked to end; the widget decides.
  if (message == WM_CLOSE) return 0;
  // The window is going away by another route than the destructor; letting go of the handle keeps
  // it from being destroyed a second time.
  if (message == WM_NCDESTROY) window_.Release();
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace pinewick::win32
