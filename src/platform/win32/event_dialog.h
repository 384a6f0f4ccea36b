#pragma once

#include <windows.h>

#include "platform/dialogs.h"

namespace pinewick::win32 {

// Control ids of the event dialog, for whoever drives it from outside.
inline constexpr int kEventNameEdit = 101;
inline constexpr int kEventDatePicker = 102;
inline constexpr int kEventTimePicker = 103;
inline constexpr int kEventEveryYearBox = 104;
inline constexpr int kEventProblemText = 105;

// The "My Event" dialog, modal over `owner` (which may be null). OK with a
// name writes the choice into `event` and returns true; Cancel, Esc and the
// close box return false and leave `event` alone. Returns false, too, when
// the dialog cannot be made.
bool RunEventDialog(HWND owner, platform::EventDetails& event);

}  // namespace pinewick::win32
