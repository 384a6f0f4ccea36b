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
};

}  // namespace pinewick::win32
