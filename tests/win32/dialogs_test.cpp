#include "platform/win32/dialogs.h"

#include <gtest/gtest.h>

#include <dlgs.h>

#include <cstdlib>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/win32/text_rasteriser.h"
#include "win32/message_pump.h"

// Wine's real message box, font dialog and message table. The modal boxes
// are driven from a thread timer, which their own message loops dispatch.

namespace pinewick::win32 {
namespace {

using platform::BoxIcon;

// Test names from the cases' own names.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

// Acts once on the thread's dialog, a few ticks after it shows; closes it
// if the action did not within ten seconds, so a failure cannot hang the run.
class ModalDriver {
 public:
  explicit ModalDriver(std::function<void(HWND)> act) : act_(std::move(act)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~ModalDriver() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  ModalDriver(const ModalDriver&) = delete;
  ModalDriver& operator=(const ModalDriver&) = delete;

  int Ticks() const { return ticks_; }
  bool Acted() const { return acted_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ModalDriver* self = current_;
    if (self == nullptr) return;
    ++self->ticks_;
    const HWND dialog = testing::ThreadDialog();
    if (dialog == nullptr) return;
    if (!self->acted_ && self->ticks_ >= 5) {
      self->acted_ = true;
      self->act_(dialog);
    } else if (self->ticks_ > 500) {
      PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
  }

  static inline ModalDriver* current_ = nullptr;
  std::function<void(HWND)> act_;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
  bool acted_ = false;
};

// ---------------------------------------------------------------- message box

int g_windowTicks = 0;

LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    ++g_windowTicks;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A visible top-level window of the thread with a timer of its own.
class TickingWindow {
 public:
  TickingWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = CountingWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "PinewickTickingWindow";
    RegisterClassA(&windowClass);
    window_ = CreateWindowExA(0, windowClass.lpszClassName, "ticking", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                              200, 100, nullptr, nullptr, windowClass.hInstance, nullptr);
    g_windowTicks = 0;
    SetTimer(window_, 1, 15, nullptr);
  }
  ~TickingWindow() {
    KillTimer(window_, 1);
    DestroyWindow(window_);
  }
  TickingWindow(const TickingWindow&) = delete;
  TickingWindow& operator=(const TickingWindow&) = delete;
  HWND Get() const { return window_; }

 private:
  HWND window_ = nullptr;
};

struct SeenBox {
  std::string caption;
  std::string text;
  bool iconShown = false;
  RECT bounds{};
  bool otherWindowEnabled = true;
  int windowTicks = 0;
};

SeenBox Inspect(HWND box, HWND otherWindow) {
  SeenBox seen;
  char buffer[256] = {};
  GetWindowTextA(box, buffer, sizeof buffer);
  seen.caption = buffer;
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    GetClassNameA(child, buffer, sizeof buffer);
    if (std::string(buffer) != "Static") continue;
    if ((style & SS_TYPEMASK) == SS_ICON) {
      seen.iconShown = IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0) != 0;
    } else if (GetWindowTextA(child, buffer, sizeof buffer) > 0) {
      seen.text = buffer;
    }
  }
  GetWindowRect(box, &seen.bounds);
  seen.otherWindowEnabled = IsWindowEnabled(otherWindow);
  seen.windowTicks = g_windowTicks;
  return seen;
}

struct BoxCase {
  BoxIcon icon;
  bool iconShown;
};

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> {};

// Ticks reach the other window only through the box's own loop, since no
// other loop runs. The box also asks to be topmost, which Wine leaves aside
// (it makes only system-modal boxes topmost), so that is not looked at here.
TEST_P(MessageBoxTest, ShowsCentredWhileTicksGoOnAndInputWaits) {
  TickingWindow other;
  SeenBox seen;
  Win32Dialogs dialogs;
  {
    ModalDriver driver([&](HWND box) {
      seen = Inspect(box, other.Get());
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    });
    dialogs.ShowMessage("Pinewick", "Access is denied", GetParam().icon);
    ASSERT_TRUE(driver.Acted()) << "no message box came up";
    EXPECT_GE(driver.Ticks(), 5);
  }
  EXPECT_EQ(seen.caption, "Pinewick");
  EXPECT_EQ(seen.text, "Access is denied");
  EXPECT_EQ(seen.iconShown, GetParam().iconShown);
  EXPECT_GE(seen.windowTicks, 3) << "the other window's timer stopped under the box";
  EXPECT_FALSE(seen.otherWindowEnabled) << "task-modal disables the thread's windows";
  EXPECT_TRUE(IsWindowEnabled(other.Get())) << "and enables them again";
  const int centreX = (seen.bounds.left + seen.bounds.right) / 2;
  const int centreY = (seen.bounds.top + seen.bounds.bottom) / 2;
  EXPECT_LE(std::abs(centreX - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs(centreY - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
}

INSTANTIATE_TEST_SUITE_P(Icons, MessageBoxTest,
                         ::testing::Values(BoxCase{BoxIcon::kNone, false}, BoxCase{BoxIcon::kStop, true}));

// ---------------------------------------------------------------- font dialog

enum class FontAction { kConfirm, kTickUnderlineAndConfirm, kCancel };

struct FontCase {
  const char* name;
  Font given;
  FontAction action;
  bool confirmed;
  Font result;
};

class FontDialogTest : public ::testing::TestWithParam<FontCase> {
 protected:
  // The bundled face exists for this process only while a text service lives.
  Win32TextRasteriser text_{PINEWICK_BUNDLED_FONT};
};

TEST_P(FontDialogTest, TheDialogStartsFromTheFontAndHandsBackWhatWasChosen) {
  const FontCase c = GetParam();
  Win32Dialogs dialogs;
  Font font = c.given;
  bool confirmed = false;
  {
    ModalDriver driver([&](HWND dialog) {
      if (c.action == FontAction::kTickUnderlineAndConfirm) SendMessageA(GetDlgItem(dialog, chx2), BM_CLICK, 0, 0);
      PostMessageA(dialog, WM_COMMAND, c.action == FontAction::kCancel ? IDCANCEL : IDOK, 0);
    });
    confirmed = dialogs.PickFont(font);
    ASSERT_TRUE(driver.Acted()) << "no font dialog came up";
  }
  EXPECT_EQ(confirmed, c.confirmed);
  EXPECT_EQ(font.name, c.result.name);
  EXPECT_EQ(font.size, c.result.size);
  EXPECT_EQ(font.style, c.result.style);
  EXPECT_EQ(font.color, c.result.color);
}

constexpr unsigned kBold = kFontBold;
constexpr unsigned kItalic = kFontItalic;
constexpr unsigned kUnderline = kFontUnderline;
constexpr unsigned kStrikeOut = kFontStrikeOut;

INSTANTIATE_TEST_SUITE_P(
    Choices, FontDialogTest,
    ::testing::Values(
        FontCase{"unchanged", {kBundledFace, 15, kStrikeOut, 0x4080FF}, FontAction::kConfirm, true,
                 {kBundledFace, 15, kStrikeOut, 0x4080FF}},
        FontCase{"bold_italic", {kBundledFace, 24, kBold | kItalic, 0x008000}, FontAction::kConfirm, true,
                 {kBundledFace, 24, kBold | kItalic, 0x008000}},
        FontCase{"underline_ticked", {kBundledFace, 15, 0, 0x4080FF}, FontAction::kTickUnderlineAndConfirm, true,
                 {kBundledFace, 15, kUnderline, 0x4080FF}},
        // On the bundled face as it is drawn: in its one weight, bold.
        FontCase{"designed_face_opens_on_the_bundled_one", {kDesignedFace, 15, 0, 0x4080FF}, FontAction::kConfirm,
                 true, {kBundledFace, 15, kBold, 0x4080FF}},
        FontCase{"cancelled", {kDesignedFace, 15, kUnderline, 0x4080FF}, FontAction::kCancel, false,
                 {kDesignedFace, 15, kUnderline, 0x4080FF}}),
    CaseName());

}  // namespace
}  // namespace pinewick::win32
