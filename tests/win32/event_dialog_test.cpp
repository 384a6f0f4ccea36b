/*
 * These tests open the real event dialog and check what it shows, what it hands back and what goes
 * on around it while it is up. The call that opens the dialog blocks, so each test first builds a
 * StepDriver, whose thread timer is then dispatched by the dialog's own message loop. Each tick
 * runs one step, which reads controls or posts input and leaves its findings in locals of the
 * test. The last step ends the dialog, the call returns, and the findings are compared. The driver
 * has to be alive for the whole call, and one at a time, since its callback finds it through a
 * static pointer.
 */
#include "platform/win32/event_dialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/dialogs.h"
#include "platform/win32/event_loop.h"
#include "win32/message_pump.h"

// Wine's real dialog manager, edit, button and date-time picker. Keys are
// posted to whichever control has the focus, as the system routes typing, and
// run through the dialog's own loop.

namespace pinewick::win32 {
namespace {

using platform::EventDetails;

}  // namespace
}  // namespace pinewick::win32

namespace pinewick::platform {
// Readable failures: the details rather than their bytes.
void PrintTo(const EventDetails& event, std::ostream* out) {
  *out << '"' << event.name << "\" " << event.year << '-' << event.month << '-' << event.day << ' ' << event.hour
       << ':' << event.minute << (event.everyYear ? " every year" : "");
}
}  // namespace pinewick::platform

namespace pinewick::win32 {
namespace {

using platform::EventDetails;

// Both parameterised suites take their test names from the cases, so a name must be unique within
// its suite and hold just letters, digits and underscores, as GoogleTest requires.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

// Runs one step per tick on the thread's dialog once it is up; cancels it if
// it is still open long after the last step, so a failure cannot hang the run.
class StepDriver {
 public:
  // Must be built before the blocking call that opens the dialog; ticks that come before the
  // dialog exists do nothing.
  explicit StepDriver(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps)) {
    // A timer callback gets no user pointer, so Tick finds its driver here. A second driver alive
    // at the same time would take over the first one's ticks.
    current_ = this;
    // With no window given, the system picks the timer's id; KillTimer needs that returned value.
    timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~StepDriver() {
    // KillTimer leaves a WM_TIMER that is already queued. Should one still be dispatched later,
    // Tick finds the null pointer and returns.
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  StepDriver(const StepDriver&) = delete;
  StepDriver& operator=(const StepDriver&) = delete;

  // Steps run; all of them when the dialog stayed up that long.
  std::size_t Done() const { return done_; }
  bool TimedOut() const { return timedOut_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    StepDriver* self = current_;
    if (self == nullptr) return;
    const HWND dialog = testing::ThreadDialog();
    if (dialog == nullptr) return;
    // Counted from when the dialog is up, not from when the timer starts. Four ticks pass unused
    // and the first step runs on the fifth, roughly 100 ms in.
    ++self->ticks_;
    if (self->ticks_ < 5) return;
    if (self->done_ < self->steps_.size()) {
      // The count moves on before the step runs, so a step that lets messages through cannot be
      // started again by a nested tick, and a step that closes the dialog is still counted.
      self->steps_[self->done_++](dialog);
    } else if (self->ticks_ > 300 + static_cast<int>(self->steps_.size())) {
      // With one step the bound is 301, so the cancel goes out at tick 302, about six seconds in,
      // and again on each later tick while the dialog is still up.
      self->timedOut_ = true;
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }

  static inline StepDriver* current_ = nullptr;
  std::vector<std::function<void(HWND)>> steps_;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
  std::size_t done_ = 0;
  bool timedOut_ = false;
};

// UTF-8 never has fewer bytes than UTF-16 has units, so the byte count is room enough. The
// returned count then trims the rest: "Ж" is two bytes and becomes one unit.
std::wstring Widen(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()))));
  return wide;
}

// Three bytes for each UTF-16 unit is the most UTF-8 can need: a single unit takes up to three,
// and a surrogate pair takes four for its two units.
std::string Narrow(const std::wstring& text) {
  std::string narrow(text.size() * 3, '\0');
  narrow.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                             narrow.data(), static_cast<int>(narrow.size()), nullptr,
                                                             nullptr)));
  return narrow;
}

std::string Repeat(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// The focus is looked up once, so the whole text goes to the control that has it now. The
// characters are posted and not yet handled on return; their effect is for a later step to read.
void Type(const std::string& text) {
  const HWND focus = GetFocus();
  for (wchar_t unit : Widen(text)) PostMessageW(focus, WM_CHAR, unit, 1);
}

// Posted rather than sent, so that the message passes through the dialog's loop, where Tab, Enter
// and Escape get their dialog meaning. A sent message would go straight to the control's window
// procedure.
void PressKey(WORD key) {
  const HWND focus = GetFocus();
  // The scan code sits from bit 16 up, above a repeat count of 1. The key-up below also sets bit
  // 30, the key was down before, and bit 31, it is being released.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  PostMessageW(focus, WM_KEYDOWN, key, scan | 1);
  PostMessageW(focus, WM_KEYUP, key, scan | 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

int FocusedId() { return GetDlgCtrlID(GetFocus()); }

// Text beyond 255 units would be cut; the longest name in these tests has 70.
std::wstring TextOf(HWND control) {
  wchar_t buffer[256] = {};
  GetWindowTextW(control, buffer, static_cast<int>(std::size(buffer)));
  return buffer;
}

SYSTEMTIME PickerTime(HWND dialog, int id) {
  SYSTEMTIME time{};
  SendDlgItemMessageW(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
  return time;
}

// Fills a whole SYSTEMTIME, so the time picker gets a valid date along with its hour and minute. A
// failed ASSERT_TRUE leaves this helper and marks the test failed, but the step that called it
// carries on.
void SetPicker(HWND dialog, int id, WORD year, WORD month, WORD day, WORD hour, WORD minute) {
  SYSTEMTIME time{};
  time.wYear = year;
  time.wMonth = month;
  time.wDay = day;
  time.wHour = hour;
  time.wMinute = minute;
  ASSERT_TRUE(SendDlgItemMessageW(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
}

const EventDetails kNotSet{};
const EventDetails kLaunch{"Launch", 2027, 3, 1, 9, 15, true};

// ------------------------------------------------------- what the dialog shows

// The controls as a user sees them, in the details' own terms.
struct Shown {
  std::string caption;
  std::string name;
  // Midnight is a real time, so hour and minute start at -1: a dialog that was never read cannot
  // pass for one showing 0:00.
  int year = 0, month = 0, day = 0, hour = -1, minute = -1;
  bool everyYear = false;
  int focusedId = 0;
  bool oneFont = false;
};

// Has to run while the dialog is up, from a driver step. The date comes from one picker and the
// time from the other; the remaining fields of each are ignored.
Shown Read(HWND dialog) {
  Shown shown;
  shown.caption = Narrow(TextOf(dialog));
  shown.name = Narrow(TextOf(GetDlgItem(dialog, kEventNameEdit)));
  const SYSTEMTIME date = PickerTime(dialog, kEventDatePicker);
  const SYSTEMTIME time = PickerTime(dialog, kEventTimePicker);
  shown.year = date.wYear;
  shown.month = date.wMonth;
  shown.day = date.wDay;
  shown.hour = time.wHour;
  shown.minute = time.wMinute;
  shown.everyYear = IsDlgButtonChecked(dialog, kEventEveryYearBox) == BST_CHECKED;
  shown.focusedId = FocusedId();
  const LRESULT font = SendMessageW(dialog, WM_GETFONT, 0, 0);
  // A zero handle means the system font. Without this check, controls and dialog that all lack a
  // font of their own would compare equal and pass.
  shown.oneFont = font != 0;
  for (int id : {kEventNameEdit, kEventEveryYearBox, IDOK}) {
    shown.oneFont = shown.oneFont && SendDlgItemMessageW(dialog, id, WM_GETFONT, 0, 0) == font;
  }
  return shown;
}

struct ShowCase {
  const char* name;
  EventDetails given;
  bool today;  // the date shown is today's rather than the given one
  EventDetails shown;
};

class EventDialogShowsTest : public ::testing::TestWithParam<ShowCase> {};

// The single step reads everything and then cancels, so the call must return false and leave the
// details untouched, even those the dialog could not show as given.
TEST_P(EventDialogShowsTest, TheControlsHoldTheDetailsGiven) {
  const ShowCase c = GetParam();
  EventDetails event = c.given;
  Shown shown;
  SYSTEMTIME today{};
  {
    StepDriver driver({[&](HWND dialog) {
      // Taken in the same step as the controls, not before the dialog opens, which keeps the two
      // readings of the date close together.
      GetLocalTime(&today);
      shown = Read(dialog);
      PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_FALSE(RunEventDialog(nullptr, event));
    ASSERT_EQ(driver.Done(), 1u) << "no event dialog came up";
  }
  EXPECT_EQ(event, c.given);
  EventDetails expected = c.shown;
  // The table cannot know the day of the run, so these cases leave the date at zero there and get
  // it filled in here.
  if (c.today) {
    expected.year = today.wYear;
    expected.month = today.wMonth;
    expected.day = today.wDay;
  }
  EXPECT_EQ(shown.caption, "My Event");
  EXPECT_EQ(shown.name, expected.name);
  EXPECT_EQ(shown.year, expected.year);
  EXPECT_EQ(shown.month, expected.month);
  EXPECT_EQ(shown.day, expected.day);
  EXPECT_EQ(shown.hour, expected.hour);
  EXPECT_EQ(shown.minute, expected.minute);
  EXPECT_EQ(shown.everyYear, expected.everyYear);
  EXPECT_EQ(shown.focusedId, kEventNameEdit) << "typing starts in the name";
  EXPECT_TRUE(shown.oneFont) << "the controls share the dialog's font";
}

// The date that is not in the calendar is 30 February at 25:00: its name stays, while the pickers
// fall back to today and 0:00. The 70-letter name is longer than the sixty characters that can be
// typed, yet it must not be cut when it comes in with the details.
INSTANTIATE_TEST_SUITE_P(
    Details, EventDialogShowsTest,
    ::testing::Values(ShowCase{"not_set_yet_opens_on_today_at_midnight", kNotSet, true, {"", 0, 0, 0, 0, 0, false}},
                      ShowCase{"set_details_reopen_as_they_were",
                               {"Рождество", 2027, 1, 7, 6, 45, true},
                               false,
                               {"Рождество", 2027, 1, 7, 6, 45, true}},
                      ShowCase{"a_date_the_calendar_lacks_opens_on_today",
                               {"Launch", 2027, 2, 30, 25, 0, false},
                               true,
                               {"Launch", 0, 0, 0, 0, 0, false}},
                      ShowCase{"a_longer_name_from_elsewhere_is_shown_whole",
                               {Repeat("b", 70), 2030, 12, 31, 23, 59, false},
                               false,
                               {Repeat("b", 70), 2030, 12, 31, 23, 59, false}}),
    CaseName());

// ------------------------------------------------------- what the user chooses

enum class Ending { kEnter, kEscape, kCancelButton, kCloseBox };

// One run of the dialog: what it opens with, what is done to it, and what the caller must hold
// afterwards. An empty typed text and no picked value leave the given details as they are.
struct ChoiceCase {
  const char* name;
  EventDetails given;
  std::string typed;
  std::optional<EventDetails> picked;  // its date and time set on the pickers
  bool toggleEveryYear;                // Tab to the box, then Space
  Ending ending;
  bool confirmed;
  EventDetails result;
};

class EventDialogChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

// Turns the case into steps. The first case makes seven: type, set the pickers, three Tabs, Space,
// Enter. Windows hands out timer messages after the posted ones, so the input of one step is
// handled before the next step looks at the focus.
TEST_P(EventDialogChoiceTest, TheKeyboardFillsItInAndTheEndingDecides) {
  const ChoiceCase c = GetParam();
  std::vector<int> focusPath;
  std::vector<std::function<void(HWND)>> steps;
  steps.push_back([&](HWND) {
    focusPath.push_back(FocusedId());
    Type(c.typed);
  });
  if (c.picked) {
    // The pickers are set by message and not by keys, so the focus stays in the name and the Tabs
    // below can be counted from there.
    steps.push_back([&](HWND dialog) {
      const EventDetails& p = *c.picked;
      SetPicker(dialog, kEventDatePicker, p.year, p.month, p.day, 0, 0);
      SetPicker(dialog, kEventTimePicker, p.year, p.month, p.day, p.hour, p.minute);
    });
  }
  if (c.toggleEveryYear) {
    // One Tab per step, because PressKey aims at whatever has the focus at that moment. The third
    // lands on the box, as the recorded focus path confirms.
    for (int i = 0; i < 3; ++i) steps.push_back([](HWND) { PressKey(VK_TAB); });
    steps.push_back([&](HWND) {
      focusPath.push_back(FocusedId());
      PressKey(VK_SPACE);
    });
  }
  // After a toggle the focus is on the box, so Enter and Escape must also work away from the name
  // edit.
  steps.push_back([&](HWND dialog) {
    switch (c.ending) {
      case Ending::kEnter: PressKey(VK_RETURN); break;
      case Ending::kEscape: PressKey(VK_ESCAPE); break;
      case Ending::kCancelButton: SendDlgItemMessageW(dialog, IDCANCEL, BM_CLICK, 0, 0); break;
      case Ending::kCloseBox: PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    }
  });

  EventDetails event = c.given;
  bool confirmed = false;
  {
    // The driver gets a copy of the steps, so steps.size() still holds for the check below.
    StepDriver driver(steps);
    confirmed = RunEventDialog(nullptr, event);
    ASSERT_EQ(driver.Done(), steps.size()) << "the dialog closed early or never came up";
    // The driver's own cancel also returns false with nothing changed, so without this check a
    // dead Escape or close box would pass as a working one.
    ASSERT_FALSE(driver.TimedOut()) << "the ending did not close the dialog";
  }
  EXPECT_EQ(confirmed, c.confirmed);
  // The name is compared alone first, so a wrong text is reported by itself before the details as
  // a whole.
  EXPECT_EQ(event.name, c.result.name);
  EXPECT_EQ(event, c.result);
  std::vector<int> expectedPath{kEventNameEdit};
  if (c.toggleEveryYear) expectedPath.push_back(kEventEveryYearBox);
  EXPECT_EQ(focusPath, expectedPath);
}


// The midnight case shows that 0:00 can be chosen and is not taken for unset. The Escape case
// changes name, pickers and box first, so getting kLaunch back proves that none of it leaks out.
// In the reopened case one Space turns the ticked box off and the rest stays.
INSTANTIATE_TEST_SUITE_P(
    Choices, EventDialogChoiceTest,
    ::testing::Values(
        ChoiceCase{"accented_name_every_year", kNotSet, "Fête de la Musique", EventDetails{"", 2027, 6, 21, 18, 30, false},
                   true, Ending::kEnter, true, {"Fête de la Musique", 2027, 6, 21, 18, 30, true}},
        ChoiceCase{"cyrillic_name_at_midnight", kNotSet, "Рождество", EventDetails{"", 2027, 1, 7, 0, 0, false}, false,
                   Ending::kEnter, true, {"Рождество", 2027, 1, 7, 0, 0, false}},
        ChoiceCase{"blanks_around_the_name_are_dropped", kNotSet, "  New Year  ",
                   EventDetails{"", 2027, 12, 31, 23, 59, false}, false, Ending::kEnter, true,
                   {"New Year", 2027, 12, 31, 23, 59, false}},
        ChoiceCase{"name_stops_at_sixty_characters", kNotSet, Repeat("a", 65), EventDetails{"", 2028, 2, 29, 12, 0, false},
                   false, Ending::kEnter, true, {Repeat("a", 60), 2028, 2, 29, 12, 0, false}},
        // Two bytes each in UTF-8: the limit counts characters.
        ChoiceCase{"sixty_characters_not_bytes", kNotSet, Repeat("Ж", 65), EventDetails{"", 2028, 3, 1, 7, 5, false}, false,
                   Ending::kEnter, true, {Repeat("Ж", 60), 2028, 3, 1, 7, 5, false}},
        ChoiceCase{"reopened_details_kept_and_box_cleared", kLaunch, "", std::nullopt, true, Ending::kEnter, true,
                   {"Launch", 2027, 3, 1, 9, 15, false}},
        ChoiceCase{"escape_changes_nothing", kLaunch, "xyz", EventDetails{"", 2029, 5, 5, 5, 5, false}, true,
                   Ending::kEscape, false, kLaunch},
        ChoiceCase{"cancel_changes_nothing", kLaunch, "xyz", EventDetails{"", 2029, 5, 5, 5, 5, false}, false,
                   Ending::kCancelButton, false, kLaunch},
        ChoiceCase{"close_box_changes_nothing", kNotSet, "abc", std::nullopt, false, Ending::kCloseBox, false,
                   kNotSet}),
    CaseName());

// ------------------------------------------------------- a name is needed

TEST(EventDialogTest, OkWithABlankNameStaysOpenAndPointsAtTheName) {
  struct Seen {
    bool open = false;
    int focusedId = 0;
    std::wstring problem;
  };
  // Filled from inside the steps, because the controls are gone once the call returns.
  Seen afterBlank, afterTyping;
  EventDetails event;
  bool confirmed = false;
  {
    StepDriver driver({
        [](HWND) { Type("   "); },
        [](HWND) { PressKey(VK_RETURN); },
        [&](HWND dialog) {
          // Runs a tick after Enter, when the refused OK has been handled. Had the blank name
          // closed the dialog, this step would not run and the count of four below would fail.
          afterBlank = {IsWindowVisible(dialog) != FALSE, FocusedId(), TextOf(GetDlgItem(dialog, kEventProblemText))};
          Type("Gala");
        },
        [&](HWND dialog) {
          afterTyping = {true, FocusedId(), TextOf(GetDlgItem(dialog, kEventProblemText))};
          PressKey(VK_RETURN);
        },
    });
    confirmed = RunEventDialog(nullptr, event);
    ASSERT_EQ(driver.Done(), 4u) << "the blank name closed the dialog";
  }
  EXPECT_TRUE(afterBlank.open);
  EXPECT_EQ(afterBlank.focusedId, kEventNameEdit);
  EXPECT_EQ(afterBlank.problem, L"The event needs a name.");
  EXPECT_EQ(afterTyping.problem, L"") << "the note goes once the name changes";
  EXPECT_TRUE(confirmed);
  // The three blanks typed earlier must not show up in front of the name.
  EXPECT_EQ(event.name, "Gala");
}

// ------------------------------------------------------- modal, timers go on

// The program's own timers tick through the dialog's loop, and the window
// that was active waits under it.
TEST(EventDialogTest, TheProgramsTimersTickWhileTheActiveWindowWaits) {
  // Its Run is never called here, so its timer can tick only through the dialog's loop.
  Win32EventLoop loop;
  int ticks = 0;
  loop.StartTimer(15, [&] { ++ticks; });

  const HWND owner = CreateWindowExW(0, L"Static", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  SetForegroundWindow(owner);
  SetActiveWindow(owner);
  // EditEvent takes no window, and the dialog is expected to be owned by the active one; the
  // checks on the owner mean nothing unless the activation worked.
  ASSERT_EQ(GetActiveWindow(), owner);

  int ticksSeen = 0;
  HWND dialogOwner = nullptr;
  // Starts at the value the test rejects, so a step that never ran cannot pass.
  bool ownerEnabled = true;
  Win32Dialogs dialogs;
  EventDetails event;
  {
    // The empty steps just let time pass. The fourth runs on the eighth tick, about 160 ms in,
    // when a 15 ms timer could have fired some ten times; three are asked for.
    StepDriver driver({[](HWND) {}, [](HWND) {}, [](HWND) {},
                       [&](HWND dialog) {
                         ticksSeen = ticks;
                         dialogOwner = GetWindow(dialog, GW_OWNER);
                         // Read while the dialog is up, since the owner must be enabled again by
                         // the time the call returns.
                         ownerEnabled = IsWindowEnabled(owner) != FALSE;
                         PressKey(VK_ESCAPE);
                       }});
    EXPECT_FALSE(dialogs.EditEvent(event));
    ASSERT_EQ(driver.Done(), 4u);
  }
  EXPECT_GE(ticksSeen, 3) << "the program's timer stopped under the dialog";
  EXPECT_EQ(dialogOwner, owner);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "and is enabled again";
  DestroyWindow(owner);
}

}  // namespace
}  // namespace pinewick::win32
