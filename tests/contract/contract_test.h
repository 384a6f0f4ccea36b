#pragma once

// What every backend of platform::Platform owes the program, as one typed
// suite. A backend's test program includes this header, defines a backend
// type and instantiates the suite over it:
//
//   struct Backend {
//     platform::Platform& Table();
//     // Runs the event loop for `ms` of the backend's time, then returns.
//     void Pump(int ms);
//     // The next message box closes by itself after `ms` of its own loop.
//     void CloseMessageBoxAfter(int ms);
//     // A fresh folder holding these folders and files; its path.
//     std::string MakeFolder(const contract::FolderContents& contents);
//     // A registry path under the current user's root that nothing else uses.
//     std::string ScratchKey();
//     // Local time as the backend's clock should read it now.
//     double ExpectedNow();
//   };
//
// Everything the tests check goes through the table; the backend type only
// stages what the interface has no call for. The registry's part is a suite of
// its own (registry_contract.h), instantiated over PlatformRegistry<Backend>,
// and so are the timers, files, clock and locale (services_contract.h), over
// PlatformServices<Backend>.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "contract/registry_contract.h"
#include "contract/services_contract.h"
#include "countdown/date_time.h"
#include "imaging/color.h"
#include "imaging/surface.h"
#include "platform/platform.h"

namespace pinewick::contract {

// The services part of the suite (services_contract.h) over a whole platform.
template <class Backend>
class PlatformServices {
 public:
  platform::EventLoop& Loop() { return backend_.Table().loop; }
  platform::Files& Files() { return backend_.Table().files; }
  platform::Clock& Clock() { return backend_.Table().clock; }
  platform::LocaleService& Locale() { return backend_.Table().locale; }
  void Pump(int ms) { backend_.Pump(ms); }
  std::string MakeFolder(const FolderContents& contents) { return backend_.MakeFolder(contents); }
  double ExpectedNow() { return backend_.ExpectedNow(); }

 private:
  Backend backend_;
};

// The registry part of the suite (registry_contract.h) over a whole platform's registry.
template <class Backend>
class PlatformRegistry {
 public:
  platform::Registry& Registry() { return backend_.Table().registry; }
  std::string ScratchKey() { return backend_.ScratchKey(); }

 private:
  Backend backend_;
};

class IgnoredWindowEvents : public platform::WindowEvents {
 public:
  void WindowActivated() override {}
  void WindowMouseMoved() override {}
  void WindowContextMenu(platform::Point) override {}
  void WindowCloseRequested() override {}
  void WindowDpiChanged(int, const platform::Rect&) override {}
  void WindowDisplaysChanged() override {}
  void WindowMovedByUser() override {}
};

template <class Backend>
class PlatformContract : public ::testing::Test {
 protected:
  platform::Platform& P() { return backend_.Table(); }

  void TearDown() override {
    if (windowMade_) P().window.Destroy();
  }

  void MakeWindow(platform::Rect bounds) {
    P().window.Create({"Pinewick contract", bounds, 32, 32}, &events_);
    windowMade_ = true;
  }

  Backend backend_;
  IgnoredWindowEvents events_;
  bool windowMade_ = false;
};

TYPED_TEST_SUITE_P(PlatformContract);

// ------------------------------------------------------------------ timers

TYPED_TEST_P(PlatformContract, TicksGoOnWhileAMessageBoxIsOpen) {
  platform::EventLoop& loop = this->P().loop;
  int ticks = 0;
  const platform::TimerId id = loop.StartTimer(20, [&] { ++ticks; });
  this->backend_.CloseMessageBoxAfter(400);
  this->P().dialogs.ShowMessage("Pinewick contract", "Ticks go on behind this box.", platform::BoxIcon::kNone);
  const int duringBox = ticks;
  loop.StopTimer(id);
  // Nothing else dispatched while the box was up, so only its own loop can have ticked the timer.
  EXPECT_GE(duringBox, 3);
}

// ------------------------------------------------------------------ window

TYPED_TEST_P(PlatformContract, AWindowIsMadeHiddenAtItsBounds) {
  const platform::Rect bounds{120, 90, 320, 240};
  this->MakeWindow(bounds);
  platform::LayeredWindow& window = this->P().window;
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.Bounds(), bounds);
  EXPECT_EQ(window.GetPlacement().normalPosition, bounds);
  window.SetVisible(true);
  EXPECT_TRUE(window.Visible());
  window.SetVisible(false);
  EXPECT_FALSE(window.Visible());
}

TYPED_TEST_P(PlatformContract, PresentSizesAndMovesTheWindowToThePicture) {
  this->MakeWindow({10, 10, 60, 60});
  platform::LayeredWindow& window = this->P().window;
  ASSERT_EQ(window.MakeLayered(), std::nullopt);
  const struct {
    int width, height;
    platform::Point topLeft;
  } frames[] = {{200, 120, {300, 200}}, {64, 48, {40, 500}}, {64, 48, {41, 500}}};
  for (const auto& f : frames) {
    Surface picture(f.width, f.height);
    picture.Fill(MakeColor(0x20, 0x40, 0x80));
    ASSERT_EQ(window.Present(picture, f.topLeft), std::nullopt);
    EXPECT_EQ(window.Bounds(),
              (platform::Rect{f.topLeft.x, f.topLeft.y, f.topLeft.x + f.width, f.topLeft.y + f.height}))
        << f.width << "x" << f.height << " at " << f.topLeft.x << "," << f.topLeft.y;
  }
  EXPECT_FALSE(window.Visible()) << "presenting showed the window";
}

TYPED_TEST_P(PlatformContract, PresentChangedKeepsTheWindowWhereAndAsLargeAsItIs) {
  this->MakeWindow({10, 10, 60, 60});
  platform::LayeredWindow& window = this->P().window;
  ASSERT_EQ(window.MakeLayered(), std::nullopt);
  Surface picture(80, 40);
  picture.Fill(MakeColor(0x20, 0x40, 0x80));
  ASSERT_EQ(window.Present(picture, {120, 90}), std::nullopt);
  picture.PixelAt(5, 6)[kAlpha] = 255;
  const std::vector<platform::Rect> changed{{5, 6, 6, 7}, {70, 30, 80, 40}};
  ASSERT_EQ(window.PresentChanged(picture, changed), std::nullopt);
  EXPECT_EQ(window.Bounds(), (platform::Rect{120, 90, 200, 130}));
  EXPECT_FALSE(window.Visible()) << "presenting showed the window";
}

TYPED_TEST_P(PlatformContract, SetPlacementMovesAHiddenWindowWithoutShowingIt) {
  this->MakeWindow({10, 10, 60, 60});
  platform::LayeredWindow& window = this->P().window;
  platform::Placement placement = window.GetPlacement();
  placement.normalPosition = {250, 180, 450, 330};
  window.SetPlacement(placement);
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(window.Bounds(), placement.normalPosition);
  EXPECT_EQ(window.GetPlacement().normalPosition, placement.normalPosition);
}

TYPED_TEST_P(PlatformContract, AHiddenWindowTakesTheStateItWillShowIn) {
  this->MakeWindow({10, 10, 60, 60});
  platform::LayeredWindow& window = this->P().window;
  for (const auto state :
       {platform::WindowState::kMaximized, platform::WindowState::kMinimized, platform::WindowState::kNormal}) {
    window.SetState(state);
    EXPECT_EQ(window.State(), state) << static_cast<int>(state);
    EXPECT_FALSE(window.Visible()) << "taking a state showed the window";
  }
}

// The window answers as the monitor it stands on, and alike every time it is asked there.
TYPED_TEST_P(PlatformContract, AWindowKnowsThePixelsPerInchOfItsMonitorAndKeepsToIt) {
  this->MakeWindow({10, 10, 60, 60});
  platform::LayeredWindow& window = this->P().window;
  const int pixelsPerInch = window.PixelsPerInch();
  EXPECT_GT(pixelsPerInch, 0);
  const std::vector<platform::Monitor> monitors = this->P().screen.Monitors();
  const auto on = std::find_if(monitors.begin(), monitors.end(), [](const platform::Monitor& m) {
    return m.bounds.left <= 10 && m.bounds.top <= 10 && m.bounds.right > 10 && m.bounds.bottom > 10;
  });
  ASSERT_NE(on, monitors.end()) << "no monitor holds the window's corner";
  EXPECT_EQ(pixelsPerInch, on->pixelsPerInch);

  EXPECT_EQ(window.PixelsPerInch(), pixelsPerInch) << "asked again";
  window.SetVisible(true);
  EXPECT_EQ(window.PixelsPerInch(), pixelsPerInch) << "shown";
  platform::Placement placement = window.GetPlacement();
  placement.normalPosition = {30, 40, 80, 90};
  window.SetPlacement(placement);
  this->backend_.Pump(20);
  EXPECT_EQ(window.PixelsPerInch(), pixelsPerInch) << "moved on the same monitor";
  window.SetVisible(false);
  EXPECT_EQ(window.PixelsPerInch(), pixelsPerInch) << "hidden";
}

// ------------------------------------------------------------------ screen

TYPED_TEST_P(PlatformContract, TheScreenHasASizeAndResolution) {
  platform::Screen& screen = this->P().screen;
  EXPECT_GT(screen.Width(), 0);
  EXPECT_GT(screen.Height(), 0);
  EXPECT_GT(screen.PixelsPerInch(), 0);
}

TYPED_TEST_P(PlatformContract, MonitorsListThePrimaryFirstWithWorkAreasInside) {
  platform::Screen& screen = this->P().screen;
  const std::vector<platform::Monitor> monitors = screen.Monitors();
  ASSERT_FALSE(monitors.empty());
  const platform::Monitor& primary = monitors.front();
  EXPECT_EQ(primary.bounds.left, 0);
  EXPECT_EQ(primary.bounds.top, 0);
  EXPECT_EQ(primary.bounds.right, screen.Width());
  EXPECT_EQ(primary.bounds.bottom, screen.Height());
  for (const platform::Monitor& m : monitors) {
    EXPECT_LT(m.workArea.left, m.workArea.right);
    EXPECT_LT(m.workArea.top, m.workArea.bottom);
    EXPECT_GE(m.workArea.left, m.bounds.left);
    EXPECT_GE(m.workArea.top, m.bounds.top);
    EXPECT_LE(m.workArea.right, m.bounds.right);
    EXPECT_LE(m.workArea.bottom, m.bounds.bottom);
    EXPECT_GT(m.pixelsPerInch, 0);
  }
}

REGISTER_TYPED_TEST_SUITE_P(PlatformContract, TicksGoOnWhileAMessageBoxIsOpen, AWindowIsMadeHiddenAtItsBounds,
                            PresentSizesAndMovesTheWindowToThePicture,
                            PresentChangedKeepsTheWindowWhereAndAsLargeAsItIs,
                            SetPlacementMovesAHiddenWindowWithoutShowingIt, AHiddenWindowTakesTheStateItWillShowIn,
                            AWindowKnowsThePixelsPerInchOfItsMonitorAndKeepsToIt, TheScreenHasASizeAndResolution,
                            MonitorsListThePrimaryFirstWithWorkAreasInside);

}  // namespace pinewick::contract
