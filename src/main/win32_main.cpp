// The program's entry on Windows. The process stays DPI-unaware on purpose:
// the widget's pictures are pixel art at their own size, and the stored
// placement is checked against the screen's logical pixels per inch.

#include <windows.h>

#include <exception>
#include <string>

#include "app/program.h"
#include "platform/win32/platform.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    pinewick::win32::Win32Platform platform;
    return pinewick::RunProgram(platform.Table());
  } catch (const std::exception& error) {
    // Only a platform that cannot be made, or a main window whose menu lacks
    // an item it refers to, gets here: the program never ran.
    MessageBoxA(nullptr, error.what(), "Pinewick", MB_OK | MB_ICONSTOP);
  }
  return 1;
}
