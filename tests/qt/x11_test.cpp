// The Qt backend on a real X server (Xvfb) with a window manager (openbox)
// and a notification area (trayer), driven with real pointer events
// (xdotool). Run through cmake/x-session-run.sh --tray.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "imaging/surface.h"
#include "platform/qt/menus.h"
#include "platform/qt/tray_icon.h"
#include "platform/qt/window.h"
#include "qt/qt_application.h"

namespace pinewick::qt {
namespace {

using testing::PumpFor;
using testing::PumpUntil;

// Waits for xdotool to finish, so the input has been sent when it returns, but Qt handles it only
// once the test pumps events. A failed ASSERT leaves this helper alone; the test goes on.
void Xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << arguments.join(' ').toStdString();
}

// Where trayer shows its icons; the toolkit's own idea of the icon's place
// is not the screen's under XEmbed.
QRect TrayPanel() {
  // xdotool prints the geometry as lines such as X=10 and WIDTH=24, which are picked out by name;
  // other lines are passed over. If no panel is found all four stay 0, and the caller sees an
  // empty rectangle.
  QProcess xdotool;
  xdotool.start("xdotool", {"search", "--name", "^panel$", "getwindowgeometry", "--shell"});
  xdotool.waitForFinished(5000);
  int x = 0, y = 0, width = 0, height = 0;
  for (const QString& line : QString::fromUtf8(xdotool.readAllStandardOutput()).split('\n')) {
    const QStringList pair = line.split('=');
    if (pair.size() != 2) continue;
    if (pair[0] == "X") x = pair[1].toInt();
    if (pair[0] == "Y") y = pair[1].toInt();
    if (pair[0] == "WIDTH") width = pair[1].toInt();
    if (pair[0] == "HEIGHT") height = pair[1].toInt();
  }
  return {x, y, width, height};
}

// As the program does: a move with the left button down starts the system's move.
struct DraggedWindowEvents : platform::WindowEvents {
  // Set by the test before Create, because WindowMouseMoved uses it without a check.
  platform::LayeredWindow* window = nullptr;
  int moves = 0;
  void WindowActivated() override {}
  void WindowMouseMoved() override { window->BeginSystemMove(); }
  void WindowContextMenu(platform::Point) override {}
  void WindowCloseRequested() override {}
  void WindowDpiChanged(int, const platform::Rect&) override {}
  void WindowDisplaysChanged() override {}
  void WindowMovedByUser() override { ++moves; }
};

// Counts clicks by kind, so that a test can wait for exactly one.
struct TrayClicks : platform::TrayEvents {
  int left = 0, right = 0, twice = 0;
  void TrayLeftClick() override { ++left; }
  void TrayRightClick(platform::Point) override { ++right; }
  void TrayDoubleClick() override { ++twice; }
  void TrayMiddleClick() override {}
};

// A disc: opaque in the middle, a soft rim, clear corners.
Surface Disc(int size, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  Surface picture(size, size);
  // For size 100 the centre is 49.5. Coverage is full up to 46 from it, falls over 4 pixels and
  // ends at 50; at 48 it is a half, alpha 128. The colours are multiplied by alpha, as the window
  // expects them.
  const double centre = (size - 1) / 2.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double distance = std::hypot(x - centre, y - centre);
      const double coverage = std::clamp(size / 2.0 - distance, 0.0, 4.0) / 4.0;
      const auto alpha = static_cast<std::uint8_t>(std::lround(coverage * 255));
      std::uint8_t* p = picture.PixelAt(x, y);
      p[kAlpha] = alpha;
      p[kRed] = static_cast<std::uint8_t>(red * alpha / 255);
      p[kGreen] = static_cast<std::uint8_t>(green * alpha / 255);
      p[kBlue] = static_cast<std::uint8_t>(blue * alpha / 255);
    }
  }
  return picture;
}

// Shares a single application between its tests, unlike the other fixtures, which make one for
// each test.
class QtX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // One application for the whole run: a second connection to the same
    // display in one process loses track of where its windows are.
    static testing::TestApplication* application = new testing::TestApplication;
    (void)application;
    // On another platform plugin, such as offscreen, there would be no window manager or tray to
    // test against.
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run on an X display";
  }
};

TEST_F(QtX11Test, WithoutACompositorTheWindowIsCutToItsShapeAndShowsNoBox) {
  ASSERT_FALSE(DisplayComposites()) << "a bare Xvfb has no compositor";
  // A backdrop of a colour the picture never has.
  QWidget backdrop;
  // Kept at the bottom of the stack, so that it shows only where the window above is cut away.
  backdrop.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
  backdrop.setStyleSheet("background: #ff00ff");
  backdrop.setGeometry(100, 100, 300, 300);
  backdrop.show();

  DraggedWindowEvents events;
  QtLayeredWindow window;
  events.window = &window;
  // In the program's order: made elsewhere and smaller, the picture while hidden, then shown.
  window.Create({"Pinewick shape", {0, 0, 30, 30}, 0, 0}, &events);
  window.SetState(platform::WindowState::kNormal);
  const Surface picture = Disc(100, 0, 160, 40);
  ASSERT_FALSE(window.Present(picture, {150, 150}));
  window.SetTopmost(true);
  window.SetForeground();
  window.SetVisible(true);
  window.SetHint("Till Christmas");
  // Exposed means the window is on the screen; the further 300 ms let the drawing settle before
  // the screen is read.
  ASSERT_TRUE(PumpUntil([&] { return window.Widget()->windowHandle()->isExposed(); }, 5000));
  PumpFor(300);
  EXPECT_TRUE(window.Shaped());

  // Window 0 is the whole screen, so this reads what a user would see, backdrop included, and not
  // the widget's own picture.
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0, 150, 150, 100, 100).toImage();
  int inside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const std::uint8_t alpha = picture.PixelAt(x, y)[kAlpha];
      // Drops the alpha byte, which a screen grab does not use, so that the backdrop compares as
      // plain 0xFF00FF.
      const QRgb shown = screen.pixel(x, y) & 0xFFFFFF;
      if (alpha >= kShapeAlphaThreshold) {
        ++inside;
        // Green is held to 160 only where alpha is 255. On the rim it is recovered from rounded
        // bytes: at alpha 100 the stored 62 comes back as 158. Red must be 0 everywhere, since the
        // backdrop's 255 would show through any blending.
        ASSERT_EQ(qGreen(shown), alpha == 255 ? 160 : qGreen(shown)) << x << "," << y;
        ASSERT_EQ(qRed(shown), 0) << x << "," << y;
      } else {
        ASSERT_EQ(shown, 0xFF00FFu) << "cut away at " << x << "," << y;
      }
    }
  }
  // Keeps the loop from passing on a window that is cut away altogether. The part above the
  // threshold has a radius of about 49, some 7500 pixels.
  EXPECT_GT(inside, 7000);
}

TEST_F(QtX11Test, DraggingTheWidgetMovesItThroughTheWindowManagerAndTellsTheProgramOnce) {
  DraggedWindowEvents events;
  QtLayeredWindow window;
  events.window = &window;
  window.Create({"Pinewick drag", {200, 200, 300, 300}, 0, 0}, &events);
  ASSERT_FALSE(window.Present(Disc(100, 200, 40, 40), {200, 200}));
  window.SetVisible(true);
  ASSERT_TRUE(PumpUntil([&] { return window.Widget()->windowHandle()->isExposed(); }, 5000));
  PumpFor(300);
  // Checked before the drag, because the distances below count from this place.
  EXPECT_EQ(window.Bounds(), (platform::Rect{200, 200, 300, 300})) << "placed where asked";

  // The middle of the window, where the disc is opaque and so takes the pointer.
  Xdotool({"mousemove", "250", "250"});
  PumpFor(100);
  Xdotool({"mousedown", "1"});
  PumpFor(100);
  // Six steps of 20 and 10 carry the pointer 120 right and 60 down. It goes in small moves with
  // pauses, so that Qt sees the first one and hands the drag to the window manager while the
  // button is still down.
  for (int step = 1; step <= 6; ++step) {
    Xdotool({"mousemove", QString::number(250 + step * 20), QString::number(250 + step * 10)});
    PumpFor(60);
  }
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(PumpUntil([&] { return events.moves > 0; }, 3000)) << "the end of the move was not told";
  // Waits on after the first report, as a second one could still arrive.
  PumpFor(200);
  EXPECT_EQ(events.moves, 1);
  const platform::Rect bounds = window.Bounds();
  // 200 + 120 = 320 and 200 + 60 = 260. The slack of 25 is a little more than one step, since the
  // first move is spent on starting the drag.
  EXPECT_NEAR(bounds.left, 320, 25);
  EXPECT_NEAR(bounds.top, 260, 25);
  EXPECT_EQ(bounds.right - bounds.left, 100);
}

TEST_F(QtX11Test, TheIconDocksInTheTrayAndTakesClicks) {
  QtTrayIcon tray(PINEWICK_ICON);
  TrayClicks clicks;
  ASSERT_FALSE(tray.Add("Pinewick: 8 days to Christmas", &clicks));
  // The icon gets a size only once the tray has taken it in, which happens some time after Add
  // returns.
  ASSERT_TRUE(PumpUntil([&] { return tray.Icon()->geometry().width() > 0; }, 10000)) << "never docked";
  const QRect icon = TrayPanel();
  ASSERT_FALSE(icon.isEmpty());
  EXPECT_EQ(tray.Icon()->toolTip(), "Pinewick: 8 days to Christmas");
  // The middle of the panel is the middle of the icon as long as no other icon is docked.
  const QString x = QString::number(icon.center().x()), y = QString::number(icon.center().y());
  Xdotool({"mousemove", x, y, "click", "1"});
  ASSERT_TRUE(PumpUntil([&] { return clicks.left == 1; }, 3000));
  PumpFor(600);  // beyond the double-click time
  Xdotool({"click", "3"});
  ASSERT_TRUE(PumpUntil([&] { return clicks.right == 1; }, 3000));
  // Two clicks 80 ms apart, close enough to count as a double click; the pointer is still on the
  // icon from the first click.
  Xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  ASSERT_TRUE(PumpUntil([&] { return clicks.twice == 1; }, 3000));
}

TEST_F(QtX11Test, AClickOnAMenuItemChoosesItsCommand) {
  QtMenus menus;
  // The click has to be arranged before TrackPopup is called, since that returns only with the
  // choice. The callback gets the menu as it is showing, and the timer waits 300 ms for it to be
  // on the screen. With the menu as its context, the timer does not fire once the menu is gone.
  menus.OnShowing([](QMenu& menu) {
    QTimer::singleShot(300, &menu, [&menu] {
      // Index 1 is the second item, whose command is 9.
      const QRect item = menu.actionGeometry(menu.actions()[1]);
      const QPoint at = menu.mapToGlobal(item.center());
      Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    });
  });
  platform::NativeMenuItem first, second;
  first.command = 7;
  first.caption = "&Hide";
  second.command = 9;
  second.caption = "E&xit";
  // The result is the chosen item's command, 9, not its place in the menu.
  EXPECT_EQ(menus.TrackPopup({first, second}, {400, 400}), 9);
}

}  // namespace
}  // namespace pinewick::qt
