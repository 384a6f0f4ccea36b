#pragma once

#include <vector>

#include "platform/geometry.h"

namespace pinewick::platform {

// One display: where it is on the virtual screen, the part of it windows may
// use (without task bars and docks), and its pixels per inch (96 is 100%).
struct Monitor {
  Rect bounds;
  Rect workArea;
  int pixelsPerInch = 96;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// No call throws.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual int PixelsPerInch() = 0;
  // Every display, the primary first (its top left is 0, 0). Never empty.
  virtual std::vector<Monitor> Monitors() = 0;
};

}  // namespace pinewick::platform
