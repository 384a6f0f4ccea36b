#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

namespace pinewick::platform {

// A popup menu as shown: captions carry their "&" access keys already.
struct NativeMenuItem {
  int command = 0;  // 0 for separators and submenus
  std::string caption;
  bool separator = false;
  bool checked = false;
  bool radio = false;
  bool isDefault = false;
  bool enabled = true;
  std::vector<NativeMenuItem> children;
};

class Menus {
 public:
  virtual ~Menus() = default;
  // Shows the menu modally at `at`; returns the chosen command, or 0.
  // Throws pinewick::Error when the system cannot build the menu; the other
  // call does not throw.
  virtual int TrackPopup(const std::vector<NativeMenuItem>& items, Point at) = 0;
  virtual Point CursorPosition() = 0;
};

}  // namespace pinewick::platform
