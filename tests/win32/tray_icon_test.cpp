/*
 * Drives a tray icon against the running shell and asks the shell, as well as the object, what it
 * holds. Add only queues a request for a new icon, and the icon appears once the program's loop
 * dispatches it, so the tests pump messages before they look. BoxWatch puts a modal box's loop in
 * that loop's place, to show that the request waits there. Mouse messages are sent straight to the
 * icon's window and come back through RecordingTray's log.
 */
#include "platform/win32/tray_icon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/dialogs.h"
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
  // Modifying fails when the shell has no icon for that window and id, which lets NIM_MODIFY serve
  // as a question. It works on a copy because the call takes a non-const pointer.
  NOTIFYICONDATAA probe = data;
  return Shell_NotifyIconA(NIM_MODIFY, &probe) != FALSE;
}

// Adds through the message loop, as the program's loop would, and reports whether the shell took it.
bool AddAndPump(Win32TrayIcon& tray, const std::string& hint, platform::TrayEvents& events) {
  // Add returns an optional failure, so the negation means it was accepted; a refused Add skips
  // the pumping. The wait ends as soon as Added() turns true.
  return !tray.Add(hint, &events) && testing::PumpUntil([&] { return tray.Added(); }, 2000);
}

// Opens the program's own task-modal box and notes, on a thread timer its
// loop dispatches, whether the shell held the icon while the box was open;
// `duringBox` runs on the first tick. The box is closed after ten ticks,
// time enough for the messages queued before it to be handled.
class BoxWatch {
 public:
  explicit BoxWatch(const NOTIFYICONDATAA& icon, std::function<void()> duringBox = {})
      : icon_(icon), duringBox_(std::move(duringBox)) {}

  // ShowMessage returns only when the box closes, so the ticks arrive from inside this call. A
  // timer procedure gets no pointer of the caller's, so current_ carries it: set before the timer
  // starts, cleared after it ends, and good for one watch at a time.
  void Show() {
    current_ = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &Tick);
    Win32Dialogs().ShowMessage("Pinewick", "The skin is not a PNG picture.", platform::BoxIcon::kStop);
    KillTimer(nullptr, timer);
    current_ = nullptr;
  }

  int TicksWithBox() const { return ticksWithBox_; }
  bool ShellHeldIconDuringBox() const { return shellHeld_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    BoxWatch* self = current_;
    const HWND box = testing::ThreadDialog();
    // Ticks before the box appears don't count. The null check covers a timer message already
    // queued when the timer was killed, as KillTimer leaves it in the queue.
    if (self == nullptr || box == nullptr) return;
    if (self->ticksWithBox_++ == 0 && self->duringBox_) self->duringBox_();
    if (ShellKnows(self->icon_)) self->shellHeld_ = true;
    // Again every second, so that a lost click cannot hang the run.
    if (self->ticksWithBox_ % 50 == 10) PostMessageA(box, WM_COMMAND, IDOK, 0);
  }

  static inline BoxWatch* current_ = nullptr;
  NOTIFYICONDATAA icon_;
  std::function<void()> duringBox_;
  int ticksWithBox_ = 0;
  bool shellHeld_ = false;
};

TEST(TrayIcon, AddShowsTheIconWithItsHintAndRemoveTakesItAway) {
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_TRUE(AddAndPump(tray, "Pinewick", events));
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
  ASSERT_TRUE(AddAndPump(tray, "Pinewick", events));
  // No pumping follows: an icon already shown is changed within Add. Of the 80 characters 63 stay,
  // which with the terminator makes 64 bytes.
  ASSERT_EQ(tray.Add(std::string(80, 'h'), &events), std::nullopt);
  EXPECT_TRUE(tray.Added()) << "a shown icon takes the hint at once";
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
  // The messages below carry no position, so the 640,1000 expected for the right button can come
  // only from the cursor.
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
  ASSERT_TRUE(AddAndPump(tray, "Pinewick", events));
  for (const Case& c : cases) {
    events.log.clear();
    // SendMessageA returns once the window has handled the message, so the log is complete without
    // pumping. In the double click the first release gives "left", the second press gives
    // "double", and the last release gives nothing because no plain press came before it.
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
  ASSERT_TRUE(AddAndPump(tray, "Pinewick", events));
  // A restarted shell has forgotten every icon.
  NOTIFYICONDATAA data = tray.IconData();
  // Deleted behind the object's back, so that it learns of the loss only from the message sent
  // below.
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  ASSERT_FALSE(ShellKnows(tray.IconData()));

  SendMessageA(tray.Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_TRUE(testing::PumpUntil([&] { return ShellKnows(tray.IconData()); }));
  EXPECT_TRUE(tray.Added());
}

// The order of a start whose first steps fail: the icon is asked for, then
// one or two error boxes open before the program's loop runs. The shell gets
// the icon only once the last box has closed and the loop runs.
TEST(TrayIcon, WaitsForTheErrorBoxesOfAStart) {
  struct Case {
    const char* what;
    int boxes;
  };
  for (const Case& c : {Case{"no box", 0}, Case{"one box", 1}, Case{"a second box at once", 2}}) {
    Win32TrayIcon tray;
    RecordingTray events;
    ASSERT_EQ(tray.Add("Pinewick", &events), std::nullopt) << c.what;
    for (int i = 0; i < c.boxes; ++i) {
      // Each box runs a loop of its own that could dispatch the queued request. Ten ticks show
      // that it was open long enough for that; without them a missing icon would prove nothing.
      BoxWatch box(tray.IconData());
      box.Show();
      EXPECT_GE(box.TicksWithBox(), 10) << c.what << ": the box closed before the queued add was handled";
      EXPECT_FALSE(box.ShellHeldIconDuringBox()) << c.what << ", box " << i + 1;
      EXPECT_FALSE(tray.Added()) << c.what << ", box " << i + 1;
    }
    EXPECT_TRUE(testing::PumpUntil([&] { return tray.Added(); }, 2000)) << c.what;
    EXPECT_TRUE(ShellKnows(tray.IconData())) << c.what;
  }
}

TEST(TrayIcon, AnAddAskedForUnderABoxWaitsForIt) {
  Win32TrayIcon tray;
  RecordingTray events;
  BoxWatch box(tray.IconData(), [&] { tray.Add("Pinewick", &events); });
  box.Show();
  EXPECT_FALSE(box.ShellHeldIconDuringBox());
  EXPECT_TRUE(testing::PumpUntil([&] { return tray.Added(); }, 2000));
}

TEST(TrayIcon, ABoxLaterLeavesAShownIconAlone) {
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_TRUE(AddAndPump(tray, "Pinewick", events));
  BoxWatch box(tray.IconData());
  box.Show();
  EXPECT_TRUE(box.ShellHeldIconDuringBox());
  testing::PumpFor(200);
  EXPECT_TRUE(tray.Added());
  EXPECT_TRUE(ShellKnows(tray.IconData()));
}

TEST(TrayIcon, RemovedBeforeTheLoopRunsNeverReachesTheShell) {
  Win32TrayIcon tray;
  RecordingTray events;
  ASSERT_EQ(tray.Add("Pinewick", &events), std::nullopt);
  // The request is still queued here, so Remove has to cancel it although no icon is shown yet.
  // The 200 ms give a request left behind time to take effect.
  tray.Remove();
  testing::PumpFor(200);
  EXPECT_FALSE(tray.Added());
  EXPECT_FALSE(ShellKnows(tray.IconData()));
}

TEST(TrayIcon, RefusedAddIsTriedAgainLater) {
  Win32TrayIcon tray;
  RecordingTray events;
  // The shell refuses an icon it already holds for the same window and id.
  NOTIFYICONDATAA squatter = tray.IconData();
  // With no flags set the entry has no picture, hint or callback and just occupies the window and
  // id.
  squatter.uFlags = 0;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_ADD, &squatter));
  EXPECT_EQ(tray.Add("Pinewick", &events), std::nullopt);
  testing::PumpFor(200);
  EXPECT_FALSE(tray.Added());

  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &squatter));
  // A retry period may have only just begun when the place becomes free, so three are allowed.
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
  EXPECT_EQ(tray.Add("Pinewick", &events), std::nullopt);
  testing::PumpFor(200);
  ASSERT_FALSE(tray.Added());
  tray.Remove();
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &squatter));
  // Longer than a whole retry period, and the place is free by now, so a retry still running would
  // have put the icon up.
  testing::PumpFor(Win32TrayIcon::kAddRetryMs + 500);
  EXPECT_FALSE(tray.Added());
  EXPECT_FALSE(ShellKnows(tray.IconData()));
}

TEST(TrayIcon, ForegroundForMenuMakesItsWindowTheForegroundOne) {
  Win32TrayIcon tray;
  // A tray menu closes on a click elsewhere only if the window it belongs to is the foreground
  // one, so this has to work before a menu opens.
  tray.ForegroundForMenu();
  EXPECT_EQ(GetForegroundWindow(), tray.Handle());
}

}  // namespace
}  // namespace pinewick::win32
