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
// its own (registry_contract.h), instantiated over PlatformRegistry<Backend>.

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
#include "countdown/date_time.h"
#include "imaging/color.h"
#include "imaging/surface.h"
#include "platform/platform.h"

namespace pinewick::contract {

struct FolderContents {
  std::vector<std::string> folders;                  // made first
  std::vector<std::pair<std::string, Bytes>> files;  // names relative to the folder
};

// The file calls go through this helper, as the registry's go through theirs.
inline std::optional<Bytes> ReadFile(platform::Files& files, const std::string& path) {
  platform::Result<Bytes> bytes = files.Read(path);
  if (!bytes) {
    ExpectExplained(bytes.Error(), "reading " + path);
    return std::nullopt;
  }
  return std::move(*bytes);
}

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

TYPED_TEST_P(PlatformContract, TimerIdsAreNeverZeroAndDistinct) {
  platform::EventLoop& loop = this->P().loop;
  std::set<platform::TimerId> ids;
  for (int i = 0; i < 8; ++i) {
    const platform::TimerId id = loop.StartTimer(50 + i, [] {});
    EXPECT_NE(id, 0);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 8u);
  for (const platform::TimerId id : ids) loop.StopTimer(id);
}

TYPED_TEST_P(PlatformContract, TicksComeThroughTheLoopUntilStopped) {
  platform::EventLoop& loop = this->P().loop;
  int ticks = 0;
  const platform::TimerId id = loop.StartTimer(10, [&] { ++ticks; });
  this->backend_.Pump(200);
  // A loop may drop ticks when it is late, never add any.
  EXPECT_GE(ticks, 1);
  EXPECT_LE(ticks, 200 / 10 + 1);
  loop.StopTimer(id);
  const int atStop = ticks;
  this->backend_.Pump(100);
  EXPECT_EQ(ticks, atStop) << "a stopped timer ticked";
}

TYPED_TEST_P(PlatformContract, ATimerMayStopItselfInItsOwnTick) {
  platform::EventLoop& loop = this->P().loop;
  int ownTicks = 0;
  int otherTicks = 0;
  platform::TimerId own = 0;
  own = loop.StartTimer(5, [&] {
    ++ownTicks;
    loop.StopTimer(own);
  });
  const platform::TimerId other = loop.StartTimer(10, [&] { ++otherTicks; });
  this->backend_.Pump(150);
  EXPECT_EQ(ownTicks, 1);
  EXPECT_GE(otherTicks, 1) << "the loop went on ticking the other timer";
  loop.StopTimer(other);
}

// Both backends declare it: an interval below 1 ms is a programming error
// and StartTimer throws std::invalid_argument, starting nothing.
TYPED_TEST_P(PlatformContract, IntervalsBelowOneAreRefused) {
  platform::EventLoop& loop = this->P().loop;
  int ticks = 0;
  for (const int interval : {0, -1, -250, INT_MIN}) {
    try {
      // A timer taken by mistake is stopped at once, or its ticks would never end.
      loop.StopTimer(loop.StartTimer(interval, [&] { ++ticks; }));
      ADD_FAILURE() << "an interval of " << interval << " ms was taken";
    } catch (const std::invalid_argument&) {
    }
  }
  const platform::TimerId shortest = loop.StartTimer(1, [&] {});
  EXPECT_NE(shortest, 0);
  this->backend_.Pump(50);
  loop.StopTimer(shortest);
  EXPECT_EQ(ticks, 0) << "a refused timer ticked";
}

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

// ------------------------------------------------------------------ files

TYPED_TEST_P(PlatformContract, ListMatchesTheExtensionInAnyCase) {
  platform::Files& files = this->P().files;
  const std::string folder = this->backend_.MakeFolder(
      {{"Skins.PNG"},
       {{"A.PNG", {}}, {"b.Png", {}}, {"e.png", {}}, {"c.pngx", {}}, {"d.png.txt", {}}, {"png", {}}, {"f.jpg", {}}}});
  std::vector<std::string> names;
  for (const platform::FileEntry& entry : files.List(folder, ".png")) {
    names.push_back(entry.name);
    EXPECT_EQ(entry.directory, entry.name == "Skins.PNG") << entry.name;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.PNG", "Skins.PNG", "b.Png", "e.png"}));
  // The folder may be named with its trailing separator too.
  EXPECT_EQ(files.List(folder + "\\", ".PNG").size(), 4u);
}

TYPED_TEST_P(PlatformContract, AMissingFolderListsNothing) {
  platform::Files& files = this->P().files;
  const std::string folder = this->backend_.MakeFolder({{}, {{"a.png", {}}}});
  EXPECT_TRUE(files.List(folder + "\\missing", ".png").empty());
  EXPECT_TRUE(files.List(folder + "\\a.png", ".png").empty()) << "a file listed as a folder";
}

TYPED_TEST_P(PlatformContract, ExistsOnlyForFiles) {
  platform::Files& files = this->P().files;
  const std::string folder = this->backend_.MakeFolder({{"sub"}, {{"here.mp3", {1}}, {"sub\\empty.txt", {}}}});
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"here.mp3", true}, {"sub\\empty.txt", true}, {"sub", false}, {"missing.mp3", false},
               {"sub\\missing", false}};
  for (const auto& c : cases) EXPECT_EQ(files.Exists(folder + "\\" + c.name), c.exists) << c.name;
  EXPECT_FALSE(files.Exists(folder)) << "the folder itself";
}

TYPED_TEST_P(PlatformContract, ReadGivesTheBytesOrNothing) {
  platform::Files& files = this->P().files;
  Bytes every(256);
  for (std::size_t i = 0; i < every.size(); ++i) every[i] = static_cast<std::uint8_t>(255 - i);
  const std::string folder = this->backend_.MakeFolder(
      {{"sub"}, {{"every.bin", every}, {"empty.bin", {}}, {"text.txt", BytesOf("line\r\nline\n\x1a end")}}});
  EXPECT_EQ(ReadFile(files, folder + "\\every.bin"), every);
  EXPECT_EQ(ReadFile(files, folder + "\\empty.bin"), Bytes{});
  EXPECT_EQ(ReadFile(files, folder + "\\text.txt"), BytesOf("line\r\nline\n\x1a end")) << "bytes, not text";
  for (const char* missing : {"missing.bin", "sub", "sub\\missing.bin"}) {
    EXPECT_EQ(ReadFile(files, folder + "\\" + missing), std::nullopt) << missing;
  }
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

// ------------------------------------------------------------------ clock, screen, locale

TYPED_TEST_P(PlatformContract, NowIsLocalTimeAndMovesWithTheLoop) {
  constexpr double kMsPerDay = kMillisecondsPerDay;
  platform::Clock& clock = this->P().clock;
  const double before = clock.Now();
  const std::int64_t beforeMs = clock.Milliseconds();
  EXPECT_NEAR(before, this->backend_.ExpectedNow(), 2000 / kMsPerDay);
  this->backend_.Pump(300);
  const double after = clock.Now();
  const std::int64_t afterMs = clock.Milliseconds();
  EXPECT_GE((after - before) * kMsPerDay, 290);
  EXPECT_LE((after - before) * kMsPerDay, 5000);
  // The system's tick may be coarse (about 16 ms on Windows).
  EXPECT_GE(afterMs - beforeMs, 280);
  EXPECT_LE(afterMs - beforeMs, 5000);
  EXPECT_NEAR(after, this->backend_.ExpectedNow(), 2000 / kMsPerDay);
}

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

// English (United Kingdom): a 24-hour clock with a leading zero and ":".
TYPED_TEST_P(PlatformContract, TheTimeConventionsAreThoseOfTheUnitedKingdom) {
  platform::LocaleService& locale = this->P().locale;
  const std::pair<platform::LocaleItem, const char*> known[] = {{platform::LocaleItem::kSTime, ":"},
                                                                {platform::LocaleItem::kITLZero, "1"},
                                                                {platform::LocaleItem::kITime, "1"},
                                                                {platform::LocaleItem::kITimeMarkPosn, "0"}};
  for (const auto& [item, value] : known) {
    EXPECT_EQ(locale.TimeConvention(item), std::optional<std::string>(value)) << static_cast<int>(item);
  }
  for (const auto item : {platform::LocaleItem::kS1159, platform::LocaleItem::kS2359}) {
    const auto designator = locale.TimeConvention(item);
    ASSERT_TRUE(designator.has_value()) << static_cast<int>(item);
    EXPECT_FALSE(designator->empty()) << static_cast<int>(item);
  }
}

REGISTER_TYPED_TEST_SUITE_P(PlatformContract, TimerIdsAreNeverZeroAndDistinct, TicksComeThroughTheLoopUntilStopped,
                            ATimerMayStopItselfInItsOwnTick, IntervalsBelowOneAreRefused,
                            TicksGoOnWhileAMessageBoxIsOpen, ListMatchesTheExtensionInAnyCase,
                            AMissingFolderListsNothing, ExistsOnlyForFiles,
                            ReadGivesTheBytesOrNothing, AWindowIsMadeHiddenAtItsBounds,
                            PresentSizesAndMovesTheWindowToThePicture,
                            PresentChangedKeepsTheWindowWhereAndAsLargeAsItIs,
                            SetPlacementMovesAHiddenWindowWithoutShowingIt, AHiddenWindowTakesTheStateItWillShowIn,
                            AWindowKnowsThePixelsPerInchOfItsMonitorAndKeepsToIt,
                            NowIsLocalTimeAndMovesWithTheLoop, TheScreenHasASizeAndResolution,
                            MonitorsListThePrimaryFirstWithWorkAreasInside,
                            TheTimeConventionsAreThoseOfTheUnitedKingdom);

}  // namespace pinewick::contract
