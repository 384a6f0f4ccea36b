#include "platform/win32/platform.h"

namespace pinewick::win32 {

std::string ProgramFolder(platform::Files& files) {
  const std::string path = files.ExecutablePath();
  const auto separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

Win32Platform::Win32Platform()
    : window_(appWindow_.Handle()),
      text_(ProgramFolder(files_) + kBundledFontFile),
      table_{loop_,     window_, appWindow_, tray_,   menus_,  registry_, sound_,
             shell_,    files_,  clock_,     screen_, locale_, text_,     dialogs_,
             instance_} {}

}  // namespace pinewick::win32
