#pragma once

#include <string>

#include "imaging/text_rasteriser.h"

namespace pinewick::platform {

enum class BoxIcon { kNone, kStop };

// No call throws.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal, one "OK" button; timers and clicks go on in its nested loop.
  virtual void ShowMessage(const std::string& caption, const std::string& text, BoxIcon icon) = 0;
  // Modal font chooser with colour, underline and strike-out; false when cancelled.
  virtual bool PickFont(Font& font) = 0;
};

}  // namespace pinewick::platform
