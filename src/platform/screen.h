#pragma once

namespace pinewick::platform {

// No call throws.
class Screen {
 public:
  virtual ~Screen() = default;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual int PixelsPerInch() = 0;
};

}  // namespace pinewick::platform
