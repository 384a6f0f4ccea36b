#pragma once

#include "platform/screen.h"

namespace pinewick::testing {

// A screen of the size and pixel density a test sets.
class TestScreen : public platform::Screen {
 public:
  int Width() override { return width_; }
  int Height() override { return height_; }
  int PixelsPerInch() override { return pixelsPerInch_; }

  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

 private:
  int width_ = 1280;
  int height_ = 1024;
  int pixelsPerInch_ = 96;
};

}  // namespace pinewick::testing
