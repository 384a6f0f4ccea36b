#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/tray_icon.h"
#include "platform/win32/handles.h"
#include "platform/win32/native_window.h"

namespace pinewick::win32 {

// The program icon in the notification area, with its own hidden window for
// the shell's callbacks. The icon goes to the shell from the message loop and
// never while a task-modal box of this thread is open: Wine docks it into an
// XEmbed tray while the program goes on, and a box opening during the docking
// could leave Wine holding the tray's size from before the icon came, so that
// no click ever reached the icon. When the shell is not there yet (a start at
// log-on) the icon is added later: on a few timed retries, and whenever the
// task bar announces itself again.
class Win32TrayIcon final : public platform::TrayIcon, private MessageTarget {
 public:
  static constexpr UINT kCallbackMessage = WM_APP + 1;
  static constexpr UINT kAddMessage = WM_APP + 2;
  static constexpr int kAddRetries = 10;
  static constexpr UINT kAddRetryMs = 2000;

  Win32TrayIcon();
  ~Win32TrayIcon() override;
  Win32TrayIcon(const Win32TrayIcon&) = delete;
  Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

  // An icon already shown takes the new hint at once; a new one is queued
  // (the shell's answer comes later, a refusal is retried), so always true.
  platform::Outcome Add(const std::string& hint, platform::TrayEvents* events) override;
  void Remove() override;
  void ForegroundForMenu() override;

  HWND Handle() const { return window_.Get(); }
  bool Added() const { return added_; }
  // The shell's data for the icon as last handed over.
  const NOTIFYICONDATAA& IconData() const { return data_; }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  bool TryAdd();
  void QueueAdd();
  void AddIfNoBoxIsOpen();
  void StartRetrying();
  void StopRetrying();

  UniqueWindow window_;
  UniqueIcon ownIcon_;
  UINT taskbarCreated_ = 0;
  NOTIFYICONDATAA data_{};
  platform::TrayEvents* events_ = nullptr;
  bool wanted_ = false;
  bool added_ = false;
  bool addQueued_ = false;
  int retriesLeft_ = 0;
  bool leftDown_ = false;
};

// The program icon at the size the notification area shows (SM_CXSMICON);
// empty when the program carries no icon resource.
UniqueIcon LoadSmallProgramIcon();

}  // namespace pinewick::win32
