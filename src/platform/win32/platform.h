#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/win32/application_window.h"
#include "platform/win32/clock.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/event_loop.h"
#include "platform/win32/files.h"
#include "platform/win32/locale.h"
#include "platform/win32/menus.h"
#include "platform/win32/registry.h"
#include "platform/win32/screen.h"
#include "platform/win32/shell.h"
#include "platform/win32/single_instance.h"
#include "platform/win32/sound_device.h"
#include "platform/win32/text_rasteriser.h"
#include "platform/win32/tray_icon.h"
#include "platform/win32/window.h"

namespace pinewick::win32 {

// The font file shipped beside the program for the designed caption face.
inline constexpr char kBundledFontFile[] = "DSEG14Classic-Bold.ttf";

// Every Win32 service, owned together, and the table that hands them to the
// program. The application window comes first: the widget's window starts
// out owned by it. Neither copyable nor movable: the table refers to members.
class Win32Platform {
 public:
  Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  platform::Platform& Table() { return table_; }

  Win32ApplicationWindow& AppWindow() { return appWindow_; }
  Win32LayeredWindow& Window() { return window_; }
  Win32TrayIcon& Tray() { return tray_; }
  Win32SingleInstance& Instance() { return instance_; }

 private:
  Win32Files files_;
  Win32ApplicationWindow appWindow_;
  Win32EventLoop loop_;
  Win32LayeredWindow window_;
  Win32TrayIcon tray_;
  Win32Menus menus_;
  Win32Registry registry_;
  Win32SoundDevice sound_;
  Win32Shell shell_;
  Win32Clock clock_;
  Win32Screen screen_;
  Win32LocaleService locale_;
  Win32TextRasteriser text_;
  Win32Dialogs dialogs_;
  Win32SingleInstance instance_;
  platform::Platform table_;
};

}  // namespace pinewick::win32
