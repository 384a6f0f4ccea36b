/*
 * Checks the layered window: the pixels it shows, the shape it is cut to when the display cannot
 * blend, and the requests it passes to the program. Pictures are generated so that each pixel's
 * value can be worked out again, presented, then grabbed back from the widget and compared pixel
 * by pixel. System events are sent straight to the widget and land in RecordedEvents, which counts
 * them. Present and PresentChanged return nothing on success and a failure with a code otherwise,
 * hence the ASSERT_FALSE around them.
 */
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QCloseEvent>
#include <QImage>
#include <QWindow>

#include <vector>

#include "imaging/surface.h"
#include "platform/qt/window.h"
#include "qt/qt_application.h"

namespace pinewick::qt {
namespace {

struct RecordedEvents : platform::WindowEvents {
  void WindowActivated() override { ++activated; }
  void WindowMouseMoved() override { ++mouseMoved; }
  void WindowContextMenu(platform::Point at) override { menus.push_back(at); }
  void WindowCloseRequested() override { ++closeRequests; }
  void WindowDpiChanged(int, const platform::Rect&) override {}
  void WindowDisplaysChanged() override {}
  void WindowMovedByUser() override { ++moves; }
  int activated = 0, mouseMoved = 0, closeRequests = 0, moves = 0;
  std::vector<platform::Point> menus;
};

// A premultiplied picture whose every pixel differs: colour from the place, alpha from a ramp.
Surface Picture(int width, int height, int seed) {
  Surface picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = picture.PixelAt(x, y);
      // For x = 2, y = 1 and seed 3 the alpha is 74 + 11 + 3 = 88, and red is 88 * 13 / 255 = 4.
      // Scaling by alpha keeps each colour at or below it, as premultiplied pixels require. Two
      // seeds less than 256 apart give every pixel a different alpha.
      const int alpha = (x * 37 + y * 11 + seed) % 256;
      p[kAlpha] = static_cast<std::uint8_t>(alpha);
      p[kRed] = static_cast<std::uint8_t>(alpha * ((x * 5 + seed) % 256) / 255);
      p[kGreen] = static_cast<std::uint8_t>(alpha * ((y * 7) % 256) / 255);
      p[kBlue] = static_cast<std::uint8_t>(alpha * ((x + y) % 256) / 255);
    }
  }
  return picture;
}

QRgb PixelOf(const Surface& picture, int x, int y) {
  const std::uint8_t* p = picture.PixelAt(x, y);
  // Packs the premultiplied bytes as they are. QImage::pixel returns the stored value for a
  // premultiplied image, so the two compare directly.
  return qRgba(p[kRed], p[kGreen], p[kBlue], p[kAlpha]);
}

// Renders the widget itself rather than the screen, converted to the one format that PixelOf can
// be compared with.
QImage Grab(QtLayeredWindow& window) {
  return window.Widget()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The events are declared before the window that holds a pointer to them, and so outlive it.
class QtWindowTest : public ::testing::Test {
 protected:
  // The rectangle is left, top, right, bottom: a window 60 by 60, which Present later moves and
  // resizes to fit its picture.
  void SetUp() override { window_.Create({"Pinewick test", {40, 30, 100, 90}, 0, 0}, &events_); }

  testing::TestApplication application_;
  RecordedEvents events_;
  QtLayeredWindow window_;
};

// Pins the threshold between alpha 63, cut away, and 64, kept. Kept pixels lose their
// premultiplication, because a shaped window is opaque: 32 * 255 / 64 = 127.5, shown as 128.
TEST(QtShapeTest, PixelsAtAQuarterAlphaAndAboveShowInTheirOwnColourTheRestAreCut) {
  struct Case {
    QRgb premultiplied;
    bool inside;
    QRgb shown;
  };
  const Case cases[] = {
      {qRgba(0, 0, 0, 0), false, 0},
      {qRgba(20, 10, 5, 63), false, 0},
      {qRgba(32, 16, 0, 64), true, qRgb(128, 64, 0)},
      {qRgba(200, 100, 50, 200), true, qRgb(255, 128, 64)},
      {qRgba(12, 34, 56, 255), true, qRgb(12, 34, 56)},
  };
  QImage picture(static_cast<int>(std::size(cases)), 1, QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, 0, cases[x].premultiplied);
  ShapedPicture shaped;
  // ShapePicture returns whether the outline changed, which tells the caller whether the window's
  // region has to be set again.
  EXPECT_TRUE(ShapePicture(picture, picture.rect(), shaped));
  for (int x = 0; x < picture.width(); ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(shaped.inside[static_cast<std::size_t>(x)] != 0, cases[x].inside);
    // The colour of a pixel outside the shape is never seen, so it is not checked.
    if (cases[x].inside) {
      EXPECT_EQ(shaped.pixels.pixel(x, 0), cases[x].shown);
    }
  }
  EXPECT_FALSE(ShapePicture(picture, picture.rect(), shaped)) << "the same picture again changes no shape";
  picture.setPixel(1, 0, qRgba(0, 0, 0, 255));
  // Only the rectangle of the changed pixel is passed; the rest of the shape is kept from the
  // first call. Pixels 1 to 4 are now inside, which gives the single run below.
  EXPECT_TRUE(ShapePicture(picture, QRect(1, 0, 1, 1), shaped));
  EXPECT_EQ(ShapeRegion(shaped), QRegion(1, 0, 4, 1));
}

TEST(QtShapeTest, TheRegionIsTheRunsOfEveryRow) {
  QImage picture(6, 3, QImage::Format_ARGB32_Premultiplied);
  picture.fill(0);
  // Two runs in one row, an empty row, and one run in the last: gaps within a row and between rows
  // must both survive.
  const QRect opaque[] = {{0, 0, 2, 1}, {4, 0, 2, 1}, {1, 2, 4, 1}};
  for (const QRect& run : opaque) {
    // QRect::right is the last column inside, left + width - 1, hence the <=.
    for (int x = run.left(); x <= run.right(); ++x) picture.setPixel(x, run.top(), qRgba(9, 9, 9, 255));
  }
  ShapedPicture shaped;
  ShapePicture(picture, picture.rect(), shaped);
  QRegion expected;
  for (const QRect& run : opaque) expected += run;
  EXPECT_EQ(ShapeRegion(shaped), expected);
}

TEST_F(QtWindowTest, TheWindowShowsThePresentedPixelsWithTheirAlpha) {
  ASSERT_TRUE(DisplayComposites()) << "offscreen, the toolkit blends";
  const Surface picture = Picture(60, 40, 3);
  ASSERT_FALSE(window_.Present(picture, {15, 25}));
  // The window takes the picture's size at the place given: 15 + 60 = 75 and 25 + 40 = 65.
  EXPECT_EQ(window_.Bounds(), (platform::Rect{15, 25, 75, 65}));
  EXPECT_FALSE(window_.Shaped());
  const QImage shown = Grab(window_);
  ASSERT_EQ(shown.size(), QSize(60, 40));
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) ASSERT_EQ(shown.pixel(x, y), PixelOf(picture, x, y)) << x << "," << y;
  }
}

TEST_F(QtWindowTest, PresentChangedRedrawsOnlyTheChangedRectangles) {
  const Surface first = Picture(50, 50, 0);
  const Surface second = Picture(50, 50, 99);
  ASSERT_FALSE(window_.Present(first, {0, 0}));
  // Right and bottom are exclusive: the first rectangle covers columns 5 to 14 and rows 5 to 11.
  // The second touches the picture's far edges.
  const platform::Rect changed[] = {{5, 5, 15, 12}, {30, 40, 50, 50}};
  ASSERT_FALSE(window_.PresentChanged(second, changed));
  const QImage shown = Grab(window_);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 50; ++x) {
      // Outside the rectangles the old picture must remain, although the whole new one was handed
      // over.
      const bool inChange = (x >= 5 && x < 15 && y >= 5 && y < 12) || (x >= 30 && y >= 40);
      ASSERT_EQ(shown.pixel(x, y), PixelOf(inChange ? second : first, x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(window_.Bounds(), (platform::Rect{0, 0, 50, 50}));
}

TEST_F(QtWindowTest, PicturesThatCannotBeShownAreRefused) {
  ASSERT_FALSE(window_.Present(Picture(20, 20, 0), {0, 0}));
  const platform::Rect all[] = {{0, 0, 21, 20}};
  // 21 columns do not fit a window that shows 20: PresentChanged needs a picture of the size last
  // presented.
  EXPECT_EQ(window_.PresentChanged(Picture(21, 20, 0), all)->code, 2u);
  EXPECT_EQ(window_.Present(Surface(), {0, 0})->code, 2u);
  QtLayeredWindow never;
  // A window on which Create was never called answers with a code of its own.
  EXPECT_EQ(never.Present(Picture(4, 4, 0), {0, 0})->code, 1u);
  EXPECT_EQ(never.PresentChanged(Picture(4, 4, 0), all)->code, 1u);
}

TEST_F(QtWindowTest, TheSystemsRequestsGoToTheProgram) {
  QWidget& widget = *window_.Widget();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 4), QPoint(103, 204));
  QCoreApplication::sendEvent(&widget, &menu);
  ASSERT_EQ(events_.menus.size(), 1u);
  // The point passed on is the global one, 103, 204, where a menu has to open, not the place
  // within the widget.
  EXPECT_EQ(events_.menus[0], (platform::Point{103, 204}));

  window_.SetVisible(true);
  QCloseEvent close;
  QCoreApplication::sendEvent(&widget, &close);
  EXPECT_EQ(events_.closeRequests, 1);
  // A QCloseEvent starts out accepted, so this shows that the window turned it down; Qt would
  // otherwise hide the widget.
  EXPECT_FALSE(close.isAccepted()) << "closing is the program's to decide";
  EXPECT_TRUE(window_.Visible());

  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(45, 35), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
  EXPECT_EQ(events_.mouseMoved, 1);
}

TEST_F(QtWindowTest, AWindowStaysOffTheTaskBarAboveOthersWhenAskedAndCarriesItsHint) {
  // The native window's flags are read, as those are what the window manager goes by; Create has
  // made that window although it was never shown.
  const Qt::WindowFlags flags = window_.Widget()->windowHandle()->flags();
  EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::Tool)) << "tool windows get no task-bar button";
  EXPECT_FALSE(flags.testFlag(Qt::WindowStaysOnTopHint));
  window_.SetTopmost(true);
  EXPECT_TRUE(window_.Widget()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  // Shown before the flag is taken back, because QWidget::setWindowFlags hides a visible widget:
  // this is the case in which the window could vanish.
  window_.SetVisible(true);
  window_.SetTopmost(false);
  EXPECT_FALSE(window_.Widget()->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(window_.Visible()) << "the change of flags does not hide the window";

  window_.SetHint("Till Christmas - December 25 2026");
  EXPECT_EQ(window_.Widget()->toolTip().toStdString(), "Till Christmas - December 25 2026");
}

}  // namespace
}  // namespace pinewick::qt
