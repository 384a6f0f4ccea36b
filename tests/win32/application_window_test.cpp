#include "platform/win32/application_window.h"

#include <gtest/gtest.h>

#include "platform/win32/menus.h"
#include "platform/win32/tray_icon.h"
#include "win32/message_pump.h"

namespace pinewick::win32 {
namespace {

TEST(ApplicationWindow, IsAHiddenTopLevelWindowWithTheTitle) {
  Win32ApplicationWindow app("Pinewick");
  ASSERT_TRUE(IsWindow(app.Handle()));
  EXPECT_FALSE(IsWindowVisible(app.Handle()));
  EXPECT_EQ(GetParent(app.Handle()), nullptr);
  EXPECT_EQ(GetWindow(app.Handle(), GW_OWNER), nullptr);
  char caption[32] = {};
  GetWindowTextA(app.Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "Pinewick");
  EXPECT_FALSE(app.Minimized());

  app.Hide();
  EXPECT_FALSE(IsWindowVisible(app.Handle()));
}

// A tool window has no task-bar button; the styles it had stay.
TEST(ApplicationWindow, LeavesTheTaskBarAsAToolWindow) {
  Win32ApplicationWindow app;
  const auto before = static_cast<DWORD>(GetWindowLongA(app.Handle(), GWL_EXSTYLE));
  ASSERT_EQ(before & WS_EX_TOOLWINDOW, 0u);
  app.LeaveTaskBar();
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(app.Handle(), GWL_EXSTYLE)), before | WS_EX_TOOLWINDOW);
}

TEST(ApplicationWindow, ReportsAMinimizeFromTheTaskBar) {
  Win32ApplicationWindow app;
  PostMessageA(app.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(testing::PumpUntil([&] { return app.Minimized(); }));
}

// A process asked to end (taskkill) gets WM_CLOSE at every top-level window;
// only the widget's own window acts on it.
TEST(HelperWindows, SystemCloseDestroysNone) {
  Win32ApplicationWindow app;
  Win32TrayIcon tray;
  Win32Menus menus;
  for (const HWND window : {app.Handle(), tray.Handle(), menus.FallbackOwner()}) {
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
  }
}

}  // namespace
}  // namespace pinewick::win32
