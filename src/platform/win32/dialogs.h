#pragma once

#include <cstdint>
#include <string>

#include "platform/dialogs.h"
#include "platform/win32/handles.h"

namespace pinewick::win32 {

// The system's message box, font dialog, event dialog and message table.
class Win32Dialogs : public platform::Dialogs {
 public:
  // Task-modal: input to the thread's other windows waits, while their
  // posted messages and timer ticks go on through the box's own loop.
  void ShowMessage(const std::string& caption, const std::string& text, platform::BoxIcon icon) override;
  bool PickFont(Font& font) override;
  // Owned by the active window, which it disables while it is up.
  bool EditEvent(platform::EventDetails& event) override;
};

}  // namespace pinewick::win32
