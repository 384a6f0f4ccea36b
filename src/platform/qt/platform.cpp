/*
 * Builds the Qt services and fails early when the settings have no place.
 */
#include "platform/qt/platform.h"

#include "base/error.h"

namespace pinewick::qt {

namespace {

std::string SettingsPath() {
  const platform::Result<std::string> path = DefaultSettingsPath();
  if (!path) throw Error("Pinewick has no place for its settings: " + path.Error().text);
  return *path;
}

}  // namespace

QtPlatform::QtPlatform() : QtPlatform(SettingsPath()) {}

// Members are made in the order the class declares them, not the order here; files_ must stay
// declared before tray_ and text_, which take their paths from it.
QtPlatform::QtPlatform(const std::string& settingsPath)
    : tray_(files_.ProgramFolder() + kIconFile),
      registry_(settingsPath),
      text_(files_.ProgramFolder() + kBundledFontFile),
      table_{loop_,     window_, appWindow_, tray_,   menus_,  registry_, sound_,
             shell_,    files_,  clock_,     screen_, locale_, text_,     dialogs_,
             instance_} {}

}  // namespace pinewick::qt
