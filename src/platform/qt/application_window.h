#pragma once

#include "platform/window.h"

namespace pinewick::qt {

// X desktops have no hidden owner window behind a task-bar button: the
// widget's own window stays off the task bar, and nothing here has a state.
class QtApplicationWindow final : public platform::ApplicationWindow {
 public:
  void Hide() override {}
  void LeaveTaskBar() override {}
  bool Minimized() override { return false; }
};

}  // namespace pinewick::qt
