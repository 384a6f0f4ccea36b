/*
 * Exercises a layered top-level window and its helpers on a live display, reading back with plain
 * Win32 calls what the methods did. The fixture makes a fresh hidden window owned by an
 * application window, and RecordingEvents turns its callbacks into strings. Sent messages are
 * handled before the call returns, while effects that travel through the queue or the screen get a
 * spell of pumping first. A window must be made, then layered, before a picture can be presented,
 * and later partial updates must match that picture's size.
 */
#include "platform/win32/window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/application_window.h"
#include "platform/win32/failure.h"
#include "platform/win32/gdi_objects.h"
#include "win32/message_pump.h"

namespace pinewick::win32 {
namespace {

using platform::Rect;

class RecordingEvents : public platform::WindowEvents {
 public:
  void WindowActivated() override { log.push_back("activated"); }
  void WindowMouseMoved() override { log.push_back("mouse moved"); }
  void WindowContextMenu(platform::Point at) override {
    log.push_back("context menu at " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  void WindowCloseRequested() override { log.push_back("close requested"); }
  void WindowDpiChanged(int pixelsPerInch, const platform::Rect& suggested) override {
    log.push_back("dpi " + std::to_string(pixelsPerInch) + " suggesting " + std::to_string(suggested.left) + "," +
                  std::to_string(suggested.top) + "," + std::to_string(suggested.right) + "," +
                  std::to_string(suggested.bottom));
  }
  void WindowDisplaysChanged() override { log.push_back("displays changed"); }
  void WindowMovedByUser() override { log.push_back("moved by user"); }

  std::vector<std::string> log;
};

// Bounds are left, top, right, bottom: 396 wide and 353 high. The last two numbers are the least
// width and height the window reports to the system.
platform::WindowDesc Designed() { return {"Pinewick", {366, 211, 762, 564}, 32, 32}; }

class LayeredWindowTest : public ::testing::Test {
 protected:
  LayeredWindowTest() : window(app.Handle()) { window.Create(Designed(), &events); }

  // Presenting fails on a window without the layered style, and Create alone leaves that style
  // out, so this comes before the first Present.
  void MakeLayered() { ASSERT_EQ(window.MakeLayered(), std::nullopt); }

  // Order matters: the window takes its owner's handle and the address of `events`, so both are
  // declared first and outlive it.
  Win32ApplicationWindow app;
  RecordingEvents events;
  Win32LayeredWindow window;
};

TEST_F(LayeredWindowTest, IsMadeHiddenBorderlessAndOwnedAtItsBounds) {
  const HWND hwnd = window.Handle();
  ASSERT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(IsWindowVisible(hwnd));

  char caption[32] = {};
  GetWindowTextA(hwnd, caption, sizeof caption);
  EXPECT_STREQ(caption, "Pinewick");
  const auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  EXPECT_EQ(style & WS_POPUP, static_cast<DWORD>(WS_POPUP));
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0u);
  EXPECT_EQ(window.Bounds(), Designed().bounds);
  // Owned by the hidden application window: no task-bar button of its own.
  EXPECT_EQ(GetWindow(hwnd, GW_OWNER), app.Handle());

  // The limits start at zero, so the 32s below come from the window's own answer.
  MINMAXINFO limits{};
  SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 32);
  EXPECT_EQ(limits.ptMinTrackSize.y, 32);
}

TEST_F(LayeredWindowTest, BecomesLayeredEvenFromAZeroStyle) {
  // Clears what Create had set, so the last check can ask for the layered style alone. MakeLayered
  // then has to tell a zero return from an error by the last-error value.
  SetWindowLongA(window.Handle(), GWL_EXSTYLE, 0);
  ASSERT_EQ(GetWindowLongA(window.Handle(), GWL_EXSTYLE), 0);
  // SetWindowLongA now answers 0, the previous style, as it would a failure.
  EXPECT_EQ(window.MakeLayered(), std::nullopt);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(window.Handle(), GWL_EXSTYLE)), static_cast<DWORD>(WS_EX_LAYERED));
}

TEST(LayeredWindowFailure, ReportsTheSystemsCode) {
  Win32ApplicationWindow app;
  Win32LayeredWindow never(app.Handle());
  Win32LayeredWindow notLayered(app.Handle());
  notLayered.Create(Designed(), nullptr);
  const Surface picture(8, 8);

  struct Case {
    const char* what;
    platform::Outcome failure;
    DWORD expected;
  };
  // The calls run here, in order, while the array is filled; the loop only reads their outcomes. A
  // window that was never made has no handle, and one without the layered style is refused by the
  // update itself.
  const Case cases[] = {
      {"layering a window never made", never.MakeLayered(), ERROR_INVALID_WINDOW_HANDLE},
      {"present to a window never made", never.Present(picture, {0, 0}), ERROR_INVALID_WINDOW_HANDLE},
      {"present to a window not layered", notLayered.Present(picture, {0, 0}), ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.failure.has_value()) << c.what;
    EXPECT_EQ(c.failure->code, c.expected) << c.what;
    // The system's own words for it, as the user is shown them.
    EXPECT_EQ(c.failure->text, SystemFailure(c.expected).text) << c.what;
    EXPECT_FALSE(c.failure->text.empty()) << c.what;
  }
  EXPECT_EQ(notLayered.Bounds(), Designed().bounds) << "a failed present leaves the window as it was";
}

TEST_F(LayeredWindowTest, TopmostFollowsEveryCall) {
  // As the show sequence does it; Wine keeps a window owned by another
  // ordinary window topmost once it was.
  window.SetOwnerToDesktop();
  for (const bool topmost : {true, false, true}) {
    window.SetTopmost(topmost);
    const bool isTopmost = (GetWindowLongA(window.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    EXPECT_EQ(isTopmost, topmost);
  }
}

TEST_F(LayeredWindowTest, OwnerBecomesTheDesktop) {
  window.SetOwnerToDesktop();
  EXPECT_EQ(reinterpret_cast<HWND>(GetWindowLongPtrA(window.Handle(), GWLP_HWNDPARENT)), GetDesktopWindow());
  EXPECT_NE(GetWindow(window.Handle(), GW_OWNER), app.Handle());
}

TEST_F(LayeredWindowTest, PlacementRoundTripMovesAHiddenWindowWithoutShowingIt) {
  platform::Placement placement = window.GetPlacement();
  EXPECT_EQ(window.State(), platform::WindowState::kNormal);
  EXPECT_EQ(placement.normalPosition, Designed().bounds);

  // 100 by 50, unlike the first size, so both the move and the resize are checked. A Win32
  // placement carries a show command as well as a position, hence the checks that the window stays
  // hidden.
  placement.normalPosition = {40, 60, 140, 110};
  window.SetPlacement(placement);
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(IsWindowVisible(window.Handle()));
  EXPECT_EQ(window.Bounds(), (Rect{40, 60, 140, 110}));
  EXPECT_EQ(window.GetPlacement().normalPosition, placement.normalPosition);

  window.SetVisible(true);
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(window.State(), platform::WindowState::kNormal);
  // A shown window stays shown, and in its state.
  placement.normalPosition = {50, 70, 150, 120};
  window.SetPlacement(placement);
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(window.State(), platform::WindowState::kNormal);
  EXPECT_EQ(window.Bounds(), (Rect{50, 70, 150, 120}));
  window.SetVisible(false);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.Bounds(), (Rect{50, 70, 150, 120}));
}

// Where a widget stored far off the screens goes is the program's choice: the
// window takes the place exactly, hidden or shown.
TEST_F(LayeredWindowTest, APlacementWhollyOffTheScreensIsTakenAsItIs) {
  for (const bool visible : {false, true}) {
    SCOPED_TRACE(visible ? "shown" : "hidden");
    window.SetVisible(visible);
    platform::Placement placement = window.GetPlacement();
    // Both places keep the designed size: 5396 - 5000 = 396 and 4353 - 4000 = 353.
    // SetWindowPlacement by itself pulls a window lying wholly off the screens back into view,
    // which would change the bounds checked here.
    placement.normalPosition = {5000, 4000, 5396, 4353};
    window.SetPlacement(placement);
    EXPECT_EQ(window.Bounds(), (Rect{5000, 4000, 5396, 4353}));
    placement.normalPosition = {-3000, -2500, -2604, -2147};
    window.SetPlacement(placement);
    EXPECT_EQ(window.Bounds(), (Rect{-3000, -2500, -2604, -2147}));
    EXPECT_EQ(window.Visible(), visible);
  }
  window.SetVisible(false);
}

TEST_F(LayeredWindowTest, StateAskedWhileHiddenComesWithTheShow) {
  // Maximizing with ShowWindow would also show the window, so a hidden one can only remember the
  // state: State() answers with the remembered one and the next show applies it.
  window.SetState(platform::WindowState::kMaximized);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.State(), platform::WindowState::kMaximized);

  window.SetVisible(true);
  EXPECT_TRUE(IsZoomed(window.Handle()));
  window.SetState(platform::WindowState::kNormal);
  EXPECT_FALSE(IsZoomed(window.Handle()));
  EXPECT_FALSE(IsIconic(window.Handle()));
  EXPECT_EQ(window.State(), platform::WindowState::kNormal);
}

TEST_F(LayeredWindowTest, ForegroundActivatesTheWindow) {
  window.SetVisible(true);
  window.SetForeground();
  testing::PumpFor(100);
  EXPECT_EQ(GetForegroundWindow(), window.Handle());
  EXPECT_NE(std::find(events.log.begin(), events.log.end(), "activated"), events.log.end());
}

TEST_F(LayeredWindowTest, SystemMessagesBecomeEvents) {
  const HWND hwnd = window.Handle();
  // Active already, so the default handling of WM_ACTIVATE activates nothing more.
  window.SetVisible(true);
  window.SetForeground();
  testing::PumpFor(100);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> expected;
  };
  // WM_ENDSESSION carries TRUE when the session really ends; FALSE means it was called off.
  // Coordinates are signed 16-bit halves: -5 travels as 65531 and has to be read back with its
  // sign.
  const Case cases[] = {
      {WM_ACTIVATE, WA_ACTIVE, 0, {"activated"}},
      {WM_ACTIVATE, WA_CLICKACTIVE, 0, {"activated"}},
      {WM_ACTIVATE, WA_INACTIVE, 0, {}},
      {WM_MOUSEMOVE, 0, MAKELPARAM(3, 4), {"mouse moved"}},
      {WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(5, 6), {"mouse moved"}},
      {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(120, 340), {"context menu at 120,340"}},
      // Screens left of the primary one have negative coordinates.
      {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-5, 20), {"context menu at -5,20"}},
      {WM_CLOSE, 0, 0, {"close requested"}},
      {WM_ENDSESSION, TRUE, 0, {"close requested"}},
      {WM_ENDSESSION, FALSE, 0, {}},
      {WM_DISPLAYCHANGE, 32, MAKELPARAM(1920, 1080), {"displays changed"}},
      {WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, {"displays changed"}},
      // Other settings leave the monitors as they are.
      {WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, 0, {}},
      {WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>("intl"), {}},
  };
  for (const Case& c : cases) {
    // Drops what the pumping or the case before left, so each comparison covers one message.
    events.log.clear();
    SendMessageA(hwnd, c.message, c.wParam, c.lParam);
    EXPECT_EQ(events.log, c.expected) << "message 0x" << std::hex << c.message;
  }
  EXPECT_TRUE(IsWindow(hwnd)) << "a close request leaves the window to the program";
}

// Putting the display mode back to the registry's is a display change of the
// system's own, which Wine tells every top-level window of.
TEST_F(LayeredWindowTest, ARealDisplayChangeReachesTheWindow) {
  window.SetVisible(true);
  testing::PumpFor(50);
  events.log.clear();
  ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_TRUE(testing::PumpUntil([&] { return !events.log.empty(); }, 2000));
  EXPECT_EQ(events.log, std::vector<std::string>{"displays changed"});
}

// The program decides where the window goes at its new scale; the backend
// only passes the system's suggestion on.
TEST_F(LayeredWindowTest, ANewPixelsPerInchIsPassedOnWithTheSuggestionAndMovesNothing) {
  // The suggested sizes are the designed one scaled: at 144 the width is 396 * 1.5 = 594 (549 to
  // 1143), at 192 it is 792 (-1500 to -708). The negative left edge checks that the sign survives.
  const struct {
    WORD pixelsPerInch;
    RECT suggested;
    const char* expected;
  } cases[] = {
      {144, {549, 316, 1143, 846}, "dpi 144 suggesting 549,316,1143,846"},
      {192, {-1500, 20, -708, 726}, "dpi 192 suggesting -1500,20,-708,726"},
      {96, {366, 211, 762, 564}, "dpi 96 suggesting 366,211,762,564"},
  };
  for (const auto& c : cases) {
    events.log.clear();
    RECT suggested = c.suggested;
    // Both halves of wParam hold the same value, as horizontal and vertical pixels per inch are
    // equal. The pointer is to a local, so the window has to read the rectangle during the call.
    EXPECT_EQ(SendMessageA(window.Handle(), WM_DPICHANGED, MAKEWPARAM(c.pixelsPerInch, c.pixelsPerInch),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    testing::PumpFor(50);
    EXPECT_EQ(events.log, std::vector<std::string>{c.expected});
    EXPECT_EQ(window.Bounds(), Designed().bounds) << c.expected;
  }
}

TEST_F(LayeredWindowTest, OnlyAMoveLoopThatMovedTheWindowTellsOfAUserMove) {
  const struct {
    const char* what;
    std::optional<Rect> movedTo;
    std::vector<std::string> expected;
  } cases[] = {
      {"a click without a drag", std::nullopt, {}},
      {"a drag", Rect{400, 250, 796, 603}, {"moved by user"}},
      {"a drag one pixel to the left", Rect{365, 211, 761, 564}, {"moved by user"}},
  };
  for (const auto& c : cases) {
    events.log.clear();
    // No real move loop runs here, so its two messages are sent by hand around the move. When the
    // bounds at the end equal those at the start, as after a plain click, no event is due.
    SendMessageA(window.Handle(), WM_ENTERSIZEMOVE, 0, 0);
    if (c.movedTo) {
      const Rect& to = *c.movedTo;
      SetWindowPos(window.Handle(), nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessageA(window.Handle(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(events.log, c.expected) << c.what;
  }
}

// The pixels per inch the test's Wine prefix is set to: ctest runs these
// tests again in prefixes of their own at 144 and 192, Wine's default is 96.
int PrefixPixelsPerInch() {
  const char* set = std::getenv("PINEWICK_PREFIX_PIXELS_PER_INCH");
  return set != nullptr ? std::atoi(set) : 96;
}

TEST_F(LayeredWindowTest, PixelsPerInchIsThePrefixsWhereverAndHoweverTheWindowIs) {
  const int expected = PrefixPixelsPerInch();
  EXPECT_EQ(window.PixelsPerInch(), expected) << "hidden";
  MakeLayered();
  ASSERT_EQ(window.Present(Surface(50, 40), {900, 700}), std::nullopt);
  window.SetVisible(true);
  testing::PumpFor(50);
  EXPECT_EQ(window.PixelsPerInch(), expected) << "shown and moved";
  // As the screen's own drawing surface reports it, for the text drawn for it.
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), expected);
  ReleaseDC(nullptr, screen);
  window.Destroy();
  EXPECT_EQ(window.PixelsPerInch(), expected) << "no window: the screen's";
}

TEST_F(LayeredWindowTest, KeyboardContextMenuOpensAtTheCursor) {
  ASSERT_TRUE(SetCursorPos(200, 150));
  POINT cursor{};
  GetCursorPos(&cursor);
  // Both coordinates at -1 are the system's mark for a menu asked for by the keyboard, not a
  // point, whereas the -5,20 tested above is a real one. The handler has to put the cursor's place
  // in.
  SendMessageA(window.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.Handle()), MAKELPARAM(-1, -1));
  EXPECT_EQ(events.log, (std::vector<std::string>{"context menu at " + std::to_string(cursor.x) + "," +
                                                  std::to_string(cursor.y)}));
  EXPECT_EQ(cursor.x, 200);
  EXPECT_EQ(cursor.y, 150);
}

TEST_F(LayeredWindowTest, SystemMoveWithoutAButtonLeavesTheWindowAndReturns) {
  MakeLayered();
  ASSERT_EQ(window.Present(Surface(50, 40), {300, 200}), std::nullopt);
  window.SetVisible(true);
  window.SetForeground();
  testing::PumpFor(100);
  // A button held down by chance would let the move follow the mouse, so this is ruled out first.
  ASSERT_EQ(GetKeyState(VK_LBUTTON) & 0x8000, 0);
  window.BeginSystemMove();
  testing::PumpFor(100);
  EXPECT_EQ(window.Bounds(), (Rect{300, 200, 350, 240}));
  // Capture still held would send later mouse input here, a sign that the move had not ended.
  EXPECT_NE(GetCapture(), window.Handle());
}

TEST_F(LayeredWindowTest, HintIsTheWindowsTooltip) {
  const auto tipText = [&] {
    char text[80] = {};
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = window.Handle();
    // A tool is found by its window and id together; the window's own handle serves as the id.
    tool.uId = reinterpret_cast<UINT_PTR>(window.Handle());
    tool.lpszText = text;
    SendMessageA(window.Tooltip(), TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&tool));
    return std::string(text);
  };
  for (const std::string hint : {"Till Christmas - December 25 2008", "Till New Year - January 1 2009"}) {
    window.SetHint(hint);
    ASSERT_NE(window.Tooltip(), nullptr);
    // The count stays at one after the second hint: the text of the existing tool is replaced, no
    // second tool is added.
    EXPECT_EQ(SendMessageA(window.Tooltip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(tipText(), hint);
  }
}

TEST_F(LayeredWindowTest, HintStaysAwayWhileAMenuIsOpen) {
  MakeLayered();
  Surface opaque(60, 40);
  // Fully transparent pixels of a layered window let the mouse through to what lies below, so the
  // whole picture gets alpha 255.
  for (int i = 0; i < 60 * 40; ++i) opaque.Bits()[i * kBytesPerPixel + kAlpha] = 255;
  ASSERT_EQ(window.Present(opaque, {500, 400}), std::nullopt);
  window.SetVisible(true);
  window.SetHint("Till Christmas - December 25 2008");
  ASSERT_TRUE(SetCursorPos(520, 420));
  testing::PumpFor(50);
  // With the initial delay at 10 ms, half a second of waiting is enough to take a missing tooltip
  // as held back.
  SendMessageA(window.Tooltip(), TTM_SETDELAYTIME, TTDT_INITIAL, 10);
  const auto popsUp = [&] {
    SendMessageA(window.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    const bool shown = testing::PumpUntil([&] { return IsWindowVisible(window.Tooltip()) != FALSE; }, 500);
    // Takes the tooltip down again, so the next call starts from a hidden one.
    SendMessageA(window.Tooltip(), TTM_POP, 0, 0);
    return shown;
  };
  ASSERT_TRUE(popsUp());
  SendMessageA(window.Handle(), WM_ENTERMENULOOP, TRUE, 0);
  EXPECT_FALSE(popsUp());
  SendMessageA(window.Handle(), WM_EXITMENULOOP, TRUE, 0);
  EXPECT_TRUE(popsUp());
}

TEST_F(LayeredWindowTest, PresentSizesTheWindowToThePictureAndFreesWhatItMade) {
  MakeLayered();
  const long baseline = LiveGdiObjects();
  {
    // The count sees what the owners hold: a context and a bitmap here.
    const WindowDc screen(nullptr);
    const MemoryDc memory(CreateCompatibleDC(screen.Get()));
    const Bitmap bitmap(CreateCompatibleBitmap(screen.Get(), 4, 4));
    ASSERT_TRUE(memory && bitmap);
    // The borrowed screen context is not in the count, or this would be three.
    EXPECT_EQ(LiveGdiObjects(), baseline + 2);
  }
  EXPECT_EQ(LiveGdiObjects(), baseline);

  // The window keeps one context and one bitmap of the picture's size, and
  // only those, whatever the sizes presented.
  for (int i = 0; i < 1000; ++i) {
    // The width differs from the one before on each turn, so a bitmap of the new size is needed
    // each time and an old one not freed would show in the count. For i = 10 the picture is 43 by
    // 30 at 101,50.
    const int width = 40 + i % 7;
    const int height = 30 + i % 5;
    const platform::Point topLeft{100 + i % 3, 50};
    ASSERT_EQ(window.Present(Surface(width, height), topLeft), std::nullopt) << "present " << i;
    ASSERT_EQ(window.Bounds(), (Rect{topLeft.x, topLeft.y, topLeft.x + width, topLeft.y + height}))
        << "present " << i;
    // The rectangle fits the smallest size, 40 by 30, and the picture has the size just presented,
    // which PresentChanged requires.
    ASSERT_EQ(window.PresentChanged(Surface(width, height), std::vector<Rect>{{1, 1, 4, 4}}), std::nullopt)
        << "present " << i;
    ASSERT_EQ(LiveGdiObjects(), baseline + 2) << "present " << i;
  }
  window.Destroy();
  EXPECT_EQ(LiveGdiObjects(), baseline);
}

TEST(LayeredWindowFailure, FailedPresentsFreeWhatTheyMade) {
  Win32LayeredWindow notLayered;
  notLayered.Create(Designed(), nullptr);
  const long baseline = LiveGdiObjects();
  for (int i = 0; i < 1000; ++i) {
    // Fails in the update, after the kept picture was made.
    ASSERT_TRUE(notLayered.Present(Surface(30 + i % 2, 20), {0, 0}).has_value()) << "present " << i;
    // At most, not exactly: a failed present may keep its context and bitmap or free them, but
    // must not pile them up. The width swings between 30 and 31, so a kept bitmap does not fit the
    // next picture.
    ASSERT_LE(LiveGdiObjects(), baseline + 2) << "present " << i;
  }
  notLayered.Destroy();
  EXPECT_EQ(LiveGdiObjects(), baseline);
}

TEST_F(LayeredWindowTest, PresentChangedSendsOnlyTheRectanglesAndKeepsTheWindow) {
  MakeLayered();
  // Opaque red; then blue everywhere, of which only one rectangle is sent.
  Surface picture(16, 16);
  const auto paint = [&picture](std::uint8_t red, std::uint8_t blue) {
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        std::uint8_t* pixel = picture.PixelAt(x, y);
        pixel[kRed] = red;
        pixel[kGreen] = 0;
        pixel[kBlue] = blue;
        pixel[kAlpha] = 255;
      }
    }
  };
  paint(255, 0);
  ASSERT_EQ(window.Present(picture, {400, 300}), std::nullopt);
  window.SetVisible(true);
  testing::PumpFor(100);
  paint(0, 255);
  // At 400,300 the rectangle covers screen columns 402 to 405 and rows 303 to 307. So 403,305 lies
  // inside; 410,310 lies outside and keeps the red of the first present, though the picture is
  // blue there now.
  ASSERT_EQ(window.PresentChanged(picture, std::vector<Rect>{{2, 3, 6, 8}}), std::nullopt);
  testing::PumpFor(200);
  EXPECT_EQ(window.Bounds(), (Rect{400, 300, 416, 316}));
  const HDC screen = GetDC(nullptr);
  const COLORREF inside = GetPixel(screen, 403, 305);
  const COLORREF outside = GetPixel(screen, 410, 310);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(inside, RGB(0, 0, 255));
  EXPECT_EQ(outside, RGB(255, 0, 0)) << "a pixel outside the rectangle was sent";

  // A picture of another size than the one shown is refused.
  const platform::Outcome wrongSize = window.PresentChanged(Surface(8, 8), std::vector<Rect>{{0, 0, 1, 1}});
  ASSERT_TRUE(wrongSize.has_value());
  EXPECT_EQ(wrongSize->code, static_cast<std::uint32_t>(ERROR_INVALID_PARAMETER));
}

TEST_F(LayeredWindowTest, PresentedRowsReachTheScreenTopDown) {
  MakeLayered();
  // Opaque: red over blue, premultiplied BGRA as the program composes it.
  Surface picture(16, 16);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      std::uint8_t* pixel = picture.PixelAt(x, y);
      // Only red, blue and alpha are written; the expected colours rely on a new Surface having
      // green at zero.
      pixel[kRed] = y < 8 ? 255 : 0;
      pixel[kBlue] = y < 8 ? 0 : 255;
      pixel[kAlpha] = 255;
    }
  }
  ASSERT_EQ(window.Present(picture, {400, 300}), std::nullopt);
  window.SetVisible(true);
  testing::PumpFor(200);
  const HDC screen = GetDC(nullptr);
  // Screen row 302 is picture row 2, red, and 313 is row 13, blue. A Windows bitmap of positive
  // height stores its bottom row first, so rows handed over in the wrong order would swap the two
  // colours.
  const COLORREF top = GetPixel(screen, 408, 302);
  const COLORREF bottom = GetPixel(screen, 408, 313);
  ReleaseDC(nullptr, screen);
  EXPECT_EQ(top, RGB(255, 0, 0));
  EXPECT_EQ(bottom, RGB(0, 0, 255));
}

TEST_F(LayeredWindowTest, DestroyEndsTheWindowAndItsTooltip) {
  window.SetHint("Pinewick");
  const HWND hwnd = window.Handle();
  const HWND tip = window.Tooltip();
  window.Destroy();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_FALSE(window.Visible());
  window.Destroy();  // twice is harmless
  EXPECT_EQ(window.Handle(), nullptr);
}

TEST(LayeredWindowOwner, WindowGoesWithItsOwnerAndLetsGoOfTheHandle) {
  Win32ApplicationWindow app;
  Win32LayeredWindow window(app.Handle());
  RecordingEvents events;
  window.Create(Designed(), &events);
  const HWND hwnd = window.Handle();
  // Destroying an owner makes the system destroy its owned windows, so the object's own Destroy is
  // not involved. It has to clear its handle from the messages it gets, or a later call would use
  // a dead one. The log stays empty because this is no close request.
  ASSERT_TRUE(DestroyWindow(app.Handle()));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_EQ(app.Handle(), nullptr);
  EXPECT_TRUE(events.log.empty());
}

// Shared edges count as inside, so a rectangle lies inside itself; a group of one passes by that.
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST(GroupChanges, JoinsRectanglesOnlyWhereOneUpdateIsCheaper) {
  // Some extra pixels are accepted to save an update. The neighbours' areas add up to 800 and
  // their join has 42 * 22 = 924; the strip and the star add up to 4800 against 200 * 32 = 6400,
  // and are joined too. The far pair would grow from 800 to 200 * 300 = 60000 and stays apart.
  const struct {
    const char* what;
    std::vector<Rect> changed;
    std::vector<Rect> expected;
  } cases[] = {
      {"one", {{10, 10, 30, 30}}, {{10, 10, 30, 30}}},
      {"the same twice", {{10, 10, 30, 30}, {10, 10, 30, 30}}, {{10, 10, 30, 30}}},
      {"neighbours", {{10, 10, 30, 30}, {32, 12, 52, 32}}, {{10, 10, 52, 32}}},
      {"far apart", {{0, 0, 20, 20}, {180, 280, 200, 300}}, {{0, 0, 20, 20}, {180, 280, 200, 300}}},
      {"a strip and a star below it", {{0, 300, 200, 322}, {90, 290, 110, 310}}, {{0, 290, 200, 322}}},
      {"two pairs", {{0, 0, 20, 20}, {25, 0, 45, 20}, {180, 280, 200, 300}, {180, 250, 200, 270}},
       {{0, 0, 45, 20}, {180, 250, 200, 300}}},
  };
  for (const auto& c : cases) {
    const std::vector<Rect> groups = GroupChanges(c.changed);
    // The order of the groups counts too: in "two pairs" the group holding the first rectangle
    // comes first.
    EXPECT_EQ(groups, c.expected) << c.what;
    for (const Rect& r : c.changed) {
      EXPECT_TRUE(std::any_of(groups.begin(), groups.end(), [&r](const Rect& g) { return Inside(r, g); }))
          << c.what << ": a rectangle left out";
    }
  }
}

}  // namespace
}  // namespace pinewick::win32
