#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/fake_locale.h"
#include "support/raster_text.h"
#include "support/test_dialogs.h"
#include "support/test_files.h"
#include "support/test_loop.h"
#include "support/test_menus.h"
#include "support/test_registry.h"
#include "support/test_single_instance.h"
#include "support/test_sound.h"
#include "support/test_tray.h"
#include "support/test_window.h"

namespace pinewick::testing {

// The whole test platform: one test service of each kind and the table that
// hands them to the program. Tests script and inspect the services through
// the typed accessors. Neither copyable nor movable: the table refers to
// the members.
//
// The locale holds the data of English (United Kingdom) with every item
// readable; text is drawn by RasterTextService.
class TestPlatform {
 public:
  TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  platform::Platform& Table() { return table_; }

  TestLoop& Loop() { return loop_; }
  TestLoop& Clock() { return loop_; }
  TestWindow& Window() { return window_; }
  TestAppWindow& AppWindow() { return appWindow_; }
  TestTray& Tray() { return tray_; }
  TestMenus& Menus() { return menus_; }
  TestRegistry& Registry() { return registry_; }
  TestSound& Sound() { return sound_; }
  TestShell& Shell() { return shell_; }
  TestFiles& Files() { return files_; }
  TestScreen& Screen() { return screen_; }
  FakeLocaleService& Locale() { return locale_; }
  RasterTextService& Text() { return text_; }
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
  TestLoop loop_;
  TestWindow window_;
  TestAppWindow appWindow_;
  TestTray tray_;
  TestMenus menus_;
  TestRegistry registry_;
  TestSound sound_{loop_};
  TestShell shell_;
  TestFiles files_;
  TestScreen screen_;
  FakeLocaleService locale_;
  RasterTextService text_;
  TestDialogs dialogs_;
  TestSingleInstance instance_;
  platform::Platform table_;
};

}  // namespace pinewick::testing
