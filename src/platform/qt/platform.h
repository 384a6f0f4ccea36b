#pragma once

#include <string>

#include "platform/platform.h"
#include "platform/qt/application_window.h"
#include "platform/qt/clock.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/files.h"
#include "platform/qt/locale.h"
#include "platform/qt/menus.h"
#include "platform/qt/registry.h"
#include "platform/qt/screen.h"
#include "platform/qt/shell.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/sound_device.h"
#include "platform/qt/text_rasteriser.h"
#include "platform/qt/tray_icon.h"
#include "platform/qt/window.h"

namespace pinewick::qt {

// The font file shipped with the program for the designed caption face, and
// the program icon, both in the program folder.
inline constexpr char kBundledFontFile[] = "DSEG14Classic-Bold.ttf";
inline constexpr char kIconFile[] = "pinewick.ico";

// Every Qt service, owned together, and the table that hands them to the
// program. Needs the QApplication for as long as it lives. Throws
// pinewick::Error when the settings have no place (no home folder).
class QtPlatform {
 public:
  QtPlatform();
  explicit QtPlatform(const std::string& settingsPath);
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  platform::Platform& Table() { return table_; }
  QtLayeredWindow& Window() { return window_; }
  QtTrayIcon& Tray() { return tray_; }

 private:
  QtFiles files_;
  QtApplicationWindow appWindow_;
  QtEventLoop loop_;
  QtLayeredWindow window_;
  QtTrayIcon tray_;
  QtMenus menus_;
  SettingsFileRegistry registry_;
  QtSoundDevice sound_;
  QtShell shell_;
  QtClock clock_;
  QtScreen screen_;
  QtLocaleService locale_;
  QtTextRasteriser text_;
  QtDialogs dialogs_;
  QtSingleInstance instance_;
  platform::Platform table_;
};

}  // namespace pinewick::qt
