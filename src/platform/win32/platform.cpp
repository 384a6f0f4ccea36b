/*
 * Wires the services into one table; members are built in declaration order, so files_ and
 * appWindow_ exist before text_ and window_ use them.
 */
#include "platform/win32/platform.h"

namespace pinewick::win32 {

Win32Platform::Win32Platform()
    : window_(appWindow_.Handle()),
      text_(files_.ProgramFolder() + kBundledFontFile),
      table_{loop_,     window_, appWindow_, tray_,   menus_,  registry_, sound_,
             shell_,    files_,  clock_,     screen_, locale_, text_,     dialogs_,
             instance_} {}

}  // namespace pinewick::win32
