#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/locale.h"
#include "support/text_rasteriser.h"
#include "support/clock.h"
#include "support/dialogs.h"
#include "support/files.h"
#include "support/event_loop.h"
#include "support/menus.h"
#include "support/registry.h"
#include "support/screen.h"
#include "support/shell.h"
#include "support/single_instance.h"
#include "support/sound_device.h"
#include "support/tray_icon.h"
#include "support/window.h"

namespace pinewick::testing {

// The whole test platform: one test service of each kind and the table that
// hands them to the program. Tests script and inspect the services through
// the typed accessors. Neither copyable nor movable: the table refers to
// the members.
//
// The locale holds the data of English (United Kingdom) with every item
// readable; text is drawn by TestTextRasteriser.
class TestPlatform {
 public:
  TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  platform::Platform& Table() { return table_; }

  TestEventLoop& Loop() { return loop_; }
  TestClock& Clock() { return clock_; }
  TestLayeredWindow& Window() { return window_; }
  TestApplicationWindow& AppWindow() { return appWindow_; }
  TestTrayIcon& Tray() { return tray_; }
  TestMenus& Menus() { return menus_; }
  TestRegistry& Registry() { return registry_; }
  TestSoundDevice& Sound() { return sound_; }
  TestShell& Shell() { return shell_; }
  TestFiles& Files() { return files_; }
  TestScreen& Screen() { return screen_; }
  TestLocaleService& Locale() { return locale_; }
  TestTextRasteriser& Text() { return text_; }
  TestDialogs& Dialogs() { return dialogs_; }
  TestSingleInstance& Instance() { return instance_; }

  // Files beside the executable, as the program looks for them.
  std::string SkinPath(const std::string& name) const;
  std::string SoundPath(const std::string& name) const;
  // A skin file "skins\<name>.png" with these bytes.
  void AddSkin(const std::string& name, std::vector<std::uint8_t> png);
  // A sound file "sounds\<name>.mp3", listed and playable for `lengthMs`.
  void AddSound(const std::string& name, std::uint32_t lengthMs);

 private:
  TestEventLoop loop_;
  TestClock clock_{loop_};
  TestLayeredWindow window_;
  TestApplicationWindow appWindow_;
  TestTrayIcon tray_;
  TestMenus menus_;
  TestRegistry registry_;
  TestSoundDevice sound_{loop_};
  TestShell shell_;
  TestFiles files_;
  TestScreen screen_;
  TestLocaleService locale_;
  TestTextRasteriser text_;
  TestDialogs dialogs_;
  TestSingleInstance instance_;
  platform::Platform table_;
};

}  // namespace pinewick::testing
