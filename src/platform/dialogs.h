#pragma once

#include <string>

#include "imaging/text_rasteriser.h"

namespace pinewick::platform {

enum class BoxIcon { kNone, kStop };

// The user's own event as the event dialog edits it: a name of up to 60
// characters (UTF-8, any script), a calendar date, a time of day, and whether
// it comes back every year.
struct EventDetails {
  std::string name;
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;
  int minute = 0;
  bool everyYear = false;
  friend bool operator==(const EventDetails&, const EventDetails&) = default;
};

inline constexpr int kEventNameMaxLength = 60;  // characters, not bytes

// No call throws.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal, one "OK" button; timers and clicks go on in its nested loop.
  virtual void ShowMessage(const std::string& caption, const std::string& text, BoxIcon icon) = 0;
  // Modal font chooser with colour, underline and strike-out; false when cancelled.
  virtual bool PickFont(Font& font) = 0;
  // Modal dialog for the user's own event, filled in from `event`: a name,
  // a date picker, a time of day and "Every year". OK writes the choice back
  // and returns true; Cancel (or Esc) leaves `event` as it was and returns false.
  virtual bool EditEvent(EventDetails& event) = 0;
};

}  // namespace pinewick::platform
