#pragma once

#include "platform/screen.h"

namespace pinewick::win32 {

// The primary screen.
class Win32Screen final : public platform::Screen {
 public:
  int Width() override;
  int Height() override;
  // The vertical resolution the screen's device context reports.
  int PixelsPerInch() override;
  // From EnumDisplayMonitors; the density is the monitor's effective one
  // where the system can say (Windows 8.1 on), else the screen's.
  std::vector<platform::Monitor> Monitors() override;
};

}  // namespace pinewick::win32
