#pragma once

#include <utility>
#include <vector>

#include "platform/screen.h"

namespace pinewick::testing {

// A screen of the size and pixel density a test sets.
class TestScreen : public platform::Screen {
 public:
  int Width() override { return width_; }
  int Height() override { return height_; }
  int PixelsPerInch() override { return pixelsPerInch_; }
  // One monitor of the screen's size and density, its work area all of it,
  // unless a test sets a layout.
  std::vector<platform::Monitor> Monitors() override {
    if (!monitors_.empty()) return monitors_;
    const platform::Rect all{0, 0, width_, height_};
    return {{all, all, pixelsPerInch_}};
  }
  // A layout of monitors, the primary first; empty goes back to the one screen.
  void SetMonitors(std::vector<platform::Monitor> monitors) { monitors_ = std::move(monitors); }

  void SetSize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }

 private:
  int width_ = 1280;
  int height_ = 1024;
  int pixelsPerInch_ = 96;
  std::vector<platform::Monitor> monitors_;
};

}  // namespace pinewick::testing
