#include "platform/win32/tray_icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32/message_pump.h"

namespace pinewick::win32 {
namespace {

class RecordingTray : public platform::TrayEvents {
 public:
  void TrayLeftClick() override { log.push_back("left"); }
  void TrayRightClick(platform::Point at) override {
    log.push_back("right at " + std::to_string(at.x) + "," + std::to_string(at.y));
  }
  void TrayDoubleClick() override { log.push_back("double"); }
  void TrayMiddleClick() override { log.push_back("middle"); }

  std::vector<std::string> log;
};

// Whether the shell holds an icon for this window and id.
bool ShellKnows(const NOTIFYICONDATAA& data) {
  NOTIFYICONDATAA probe = data;
  return Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

TEST(TrayIcon, AddShowsTheIconWithItsHintAndRemoveTakesItAway) {
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_TRUE(tray.Add("Pinewick", &events));
  EXPECT_TRUE(tray.Added());
  EXPECT_STREQ(tray.IconData().szTip, "Pinewick");
  EXPECT_EQ(tray.IconData().hWnd, tray.Handle());
  EXPECT_TRUE(ShellKnows(tray.IconData()));

  tray.Remove();
  EXPECT_FALSE(tray.Added());
  EXPECT_FALSE(ShellKnows(tray.IconData()));
  tray.Remove();  // twice is harmless
}

TEST(TrayIcon, AddingAgainChangesTheHintOfTheSameIcon) {
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_TRUE(tray.Add("Pinewick", &events));
  ASSERT_TRUE(tray.Add(std::string(80, 'h'), &events));
  EXPECT_EQ(std::strlen(tray.IconData().szTip), 63u) << "the shell's tooltip limit";
  EXPECT_TRUE(ShellKnows(tray.IconData()));
}

TEST(TrayIcon, CarriesTheProgramIconAtTheSmallIconSize) {
  const UniqueIcon icon = LoadSmallProgramIcon();
  ASSERT_TRUE(icon) << "the test program carries the program's resources";
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon.Get(), &info));
  BITMAP colour{};
  GetObjectA(info.hbmColor, sizeof colour, &colour);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(colour.bmHeight, GetSystemMetrics(SM_CYSMICON));
  EXPECT_EQ(colour.bmBitsPixel, 32);
}

TEST(TrayIcon, MouseMessagesBecomeClicks) {
  ASSERT_TRUE(SetCursorPos(640, 1000));
  struct Case {
    const char* what;
    std::vector<UINT> mouse;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"press and release", {WM_LBUTTONDOWN, WM_LBUTTONUP}, {"left"}},
      {"release without a press", {WM_LBUTTONUP}, {}},
      {"double click", {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, {"left", "double"}},
      {"right button", {WM_RBUTTONDOWN, WM_RBUTTONUP}, {"right at 640,1000"}},
      {"middle button", {WM_MBUTTONDOWN, WM_MBUTTONUP}, {"middle"}},
      {"moving over it", {WM_MOUSEMOVE}, {}},
  };
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_TRUE(tray.Add("Pinewick", &events));
  for (const Case& c : cases) {
    events.log.clear();
    for (const UINT mouse : c.mouse) SendMessageA(tray.Handle(), Win32TrayIcon::kCallbackMessage, 1, mouse);
    EXPECT_EQ(events.log, c.expected) << c.what;
  }
  tray.Remove();
  events.log.clear();
  SendMessageA(tray.Handle(), Win32TrayIcon::kCallbackMessage, 1, WM_LBUTTONDOWN);
  SendMessageA(tray.Handle(), Win32TrayIcon::kCallbackMessage, 1, WM_LBUTTONUP);
  EXPECT_TRUE(events.log.empty()) << "a removed icon reports nothing";
}

TEST(TrayIcon, ComesBackWhenTheTaskBarIsMadeAgain) {
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_TRUE(tray.Add("Pinewick", &events));
  // A restarted shell has forgotten every icon.
  NOTIFYICONDATAA data = tray.IconData();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_FALSE(ShellKnows(tray.IconData()));

  SendMessageA(tray.Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(ShellKnows(tray.IconData()));
  EXPECT_TRUE(tray.Added());
}

TEST(TrayIcon, RefusedAddIsTriedAgainLater) {
  Win32TrayIcon tray;
  RecordingTray events;
  // The shell refuses an icon it already holds for the same window and id.
  NOTIFYICONDATAA squatter = tray.IconData();
  squatter.uFlags = 0;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &squatter));
  EXPECT_FALSE(tray.Add("Pinewick", &events));
  EXPECT_FALSE(tray.Added());

  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &squatter));
  EXPECT_TRUE(testing::PumpUntil([&] { return tray.Added(); }, 3 * Win32TrayIcon::kAddRetryMs));
  EXPECT_TRUE(ShellKnows(tray.IconData()));
  EXPECT_STREQ(tray.IconData().szTip, "Pinewick");
}

TEST(TrayIcon, RemoveEndsTheRetries) {
  Win32TrayIcon tray;
  RecordingTray events;
  NOTIFYICONDATAA squatter = tray.IconData();
  squatter.uFlags = 0;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &squatter));
  EXPECT_FALSE(tray.Add("Pinewick", &events));
  tray.Remove();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &squatter));
  testing::PumpFor(Win32TrayIcon::kAddRetryMs + 500);
  EXPECT_FALSE(tray.Added());
  EXPECT_FALSE(ShellKnows(tray.IconData()));
}

TEST(TrayIcon, ForegroundForMenuMakesItsWindowTheForegroundOne) {
  Win32TrayIcon tray;
  tray.ForegroundForMenu();
  EXPECT_EQ(GetForegroundWindow(), tray.Handle());
}

}  // namespace
}  // namespace pinewick::win32
