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
// stages what the interface has no call for.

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

#include "countdown/date_time.h"
#include "imaging/color.h"
#include "imaging/surface.h"
#include "platform/platform.h"

namespace pinewick::contract {

using Bytes = std::vector<std::uint8_t>;

struct FolderContents {
  std::vector<std::string> folders;                  // made first
  std::vector<std::pair<std::string, Bytes>> files;  // names relative to the folder
};

// The registry and file calls go through these few helpers, so a change of
// how those services report failure touches only them.
// A failure must come with the system's words for it.
inline void ExpectExplained(const platform::Failure& failure, const std::string& what) {
  EXPECT_NE(failure.code, 0u) << what;
  EXPECT_FALSE(failure.text.empty()) << what << " failed with code " << failure.code << " and no text";
}
// 0 when the key cannot be opened.
inline platform::RegKey OpenKey(platform::Registry& registry, const std::string& path, bool create, bool writable) {
  const platform::Result<platform::RegKey> key = registry.OpenKey(path, create, writable);
  if (!key) ExpectExplained(key.Error(), "opening " + path);
  return key ? *key : 0;
}
inline platform::RegKey OpenSubKey(platform::Registry& registry, platform::RegKey parent, const std::string& name,
                                   bool create, bool writable) {
  const platform::Result<platform::RegKey> key = registry.OpenSubKey(parent, name, create, writable);
  if (!key) ExpectExplained(key.Error(), "opening " + name);
  return key ? *key : 0;
}
// A missing value reads as none; a read that fails is a broken contract here.
inline std::optional<platform::RegValue> ReadValue(platform::Registry& registry, platform::RegKey key,
                                                   const std::string& name) {
  const platform::Result<std::optional<platform::RegValue>> read = registry.ReadValue(key, name);
  if (!read) {
    ADD_FAILURE() << "reading " << name << " failed: " << read.Error().text;
    return std::nullopt;
  }
  return *read;
}
inline bool WriteValue(platform::Registry& registry, platform::RegKey key, const std::string& name,
                       const platform::RegValue& value) {
  const platform::Outcome failure = registry.WriteValue(key, name, value);
  if (failure) ExpectExplained(*failure, "writing " + name);
  return !failure;
}
inline bool DeleteValue(platform::Registry& registry, platform::RegKey key, const std::string& name) {
  const platform::Outcome failure = registry.DeleteValue(key, name);
  if (failure) ExpectExplained(*failure, "deleting " + name);
  return !failure;
}
inline std::optional<Bytes> ReadFile(platform::Files& files, const std::string& path) {
  platform::Result<Bytes> bytes = files.Read(path);
  if (!bytes) {
    ExpectExplained(bytes.Error(), "reading " + path);
    return std::nullopt;
  }
  return std::move(*bytes);
}

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::string Describe(const std::optional<platform::RegValue>& value) {
  if (!value) return "missing";
  std::string text = "type " + std::to_string(static_cast<int>(value->type)) + ":";
  for (const std::uint8_t byte : value->data) text += " " + std::to_string(byte);
  return text;
}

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

  // An open key at a fresh path; closed when the test ends.
  platform::RegKey ScratchKey(bool writable = true) {
    const platform::RegKey key = OpenKey(P().registry, backend_.ScratchKey(), true, writable);
    if (key != 0) keys_.push_back(key);
    return key;
  }
  platform::RegKey Track(platform::RegKey key) {
    if (key != 0) keys_.push_back(key);
    return key;
  }

  void TearDown() override {
    for (const platform::RegKey key : keys_) P().registry.CloseKey(key);
    if (windowMade_) P().window.Destroy();
  }

  void MakeWindow(platform::Rect bounds) {
    P().window.Create({"Pinewick contract", bounds, 32, 32}, &events_);
    windowMade_ = true;
  }

  Backend backend_;
  IgnoredWindowEvents events_;
  std::vector<platform::RegKey> keys_;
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

// ------------------------------------------------------------------ registry

struct RegCase {
  const char* name;
  platform::RegValue value;
};

inline const std::vector<RegCase>& RegCases() {
  static const std::vector<RegCase> cases = {
      {"string", {platform::RegType::kString, BytesOf("Snow at 5:00")}},
      {"expand string", {platform::RegType::kExpandString, BytesOf("%APPDATA%\\Pinewick")}},
      {"dword", {platform::RegType::kDword, {0x78, 0x56, 0x34, 0x12}}},
      {"binary", {platform::RegType::kBinary, {0x00, 0x01, 0xff, 0x00, 0x7f}}},
      {"empty string", {platform::RegType::kString, {}}},
      {"empty binary", {platform::RegType::kBinary, {}}},
  };
  return cases;
}

TYPED_TEST_P(PlatformContract, RegistryValuesKeepBytesAndTypeOnARoundTrip) {
  platform::Registry& registry = this->P().registry;
  const std::string path = this->backend_.ScratchKey();
  const platform::RegKey writer = this->Track(OpenKey(registry, path, true, true));
  ASSERT_NE(writer, 0);
  for (const RegCase& c : RegCases()) ASSERT_TRUE(WriteValue(registry, writer, c.name, c.value)) << c.name;

  // Read back through the writing handle and through a read-only one opened afresh.
  const platform::RegKey reader = this->Track(OpenKey(registry, path, false, false));
  ASSERT_NE(reader, 0);
  for (const platform::RegKey key : {writer, reader}) {
    for (const RegCase& c : RegCases()) {
      const auto read = ReadValue(registry, key, c.name);
      EXPECT_EQ(read, std::optional(c.value)) << c.name << ": " << Describe(read);
    }
  }
}

TYPED_TEST_P(PlatformContract, RegistryValueNamesIgnoreCase) {
  platform::Registry& registry = this->P().registry;
  const platform::RegKey key = this->ScratchKey();
  ASSERT_NE(key, 0);
  const platform::RegValue first{platform::RegType::kString, BytesOf("first")};
  const platform::RegValue second{platform::RegType::kDword, {2, 0, 0, 0}};
  ASSERT_TRUE(WriteValue(registry, key, "SkinName", first));
  EXPECT_EQ(ReadValue(registry, key, "skinname"), first);
  EXPECT_EQ(ReadValue(registry, key, "SKINNAME"), first);
  // The same value, not a second one beside it.
  ASSERT_TRUE(WriteValue(registry, key, "SKINNAME", second));
  EXPECT_EQ(ReadValue(registry, key, "SkinName"), second);
  ASSERT_TRUE(DeleteValue(registry, key, "skinNAME"));
  EXPECT_EQ(ReadValue(registry, key, "SkinName"), std::nullopt);
}

TYPED_TEST_P(PlatformContract, MissingValuesAndKeysReadAsMissing) {
  platform::Registry& registry = this->P().registry;
  const std::string path = this->backend_.ScratchKey();
  EXPECT_EQ(this->Track(OpenKey(registry, path, false, false)), 0) << "a key that was never made opened";
  const platform::RegKey key = this->Track(OpenKey(registry, path, true, true));
  ASSERT_NE(key, 0);
  EXPECT_EQ(ReadValue(registry, key, "Never written"), std::nullopt);
  EXPECT_EQ(this->Track(OpenSubKey(registry, key, "Never made", false, false)), 0);
  EXPECT_FALSE(DeleteValue(registry, key, "Never written"));
}

TYPED_TEST_P(PlatformContract, DeleteRemovesOnlyThatValue) {
  platform::Registry& registry = this->P().registry;
  const platform::RegKey key = this->ScratchKey();
  ASSERT_NE(key, 0);
  const platform::RegValue kept{platform::RegType::kString, BytesOf("kept")};
  ASSERT_TRUE(WriteValue(registry, key, "Gone", {platform::RegType::kString, BytesOf("gone")}));
  ASSERT_TRUE(WriteValue(registry, key, "Kept", kept));
  EXPECT_TRUE(DeleteValue(registry, key, "Gone"));
  EXPECT_EQ(ReadValue(registry, key, "Gone"), std::nullopt);
  EXPECT_EQ(ReadValue(registry, key, "Kept"), kept);
  EXPECT_FALSE(DeleteValue(registry, key, "Gone")) << "a second delete found something";
}

TYPED_TEST_P(PlatformContract, SubKeysAndReadOnlyHandles) {
  platform::Registry& registry = this->P().registry;
  const std::string path = this->backend_.ScratchKey();
  const platform::RegKey parent = this->Track(OpenKey(registry, path, true, true));
  ASSERT_NE(parent, 0);
  const platform::RegKey child = this->Track(OpenSubKey(registry, parent, "Child", true, true));
  ASSERT_NE(child, 0);
  const platform::RegValue value{platform::RegType::kDword, {7, 0, 0, 0}};
  ASSERT_TRUE(WriteValue(registry, child, "Number", value));
  // The child is the key at the joined path.
  const platform::RegKey readOnly = this->Track(OpenKey(registry, path + "\\Child", false, false));
  ASSERT_NE(readOnly, 0);
  EXPECT_EQ(ReadValue(registry, readOnly, "Number"), value);
  EXPECT_FALSE(WriteValue(registry, readOnly, "Number", {platform::RegType::kDword, {8, 0, 0, 0}}));
  EXPECT_FALSE(DeleteValue(registry, readOnly, "Number"));
  EXPECT_EQ(ReadValue(registry, child, "Number"), value) << "a read-only handle changed the value";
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
                            TicksGoOnWhileAMessageBoxIsOpen, RegistryValuesKeepBytesAndTypeOnARoundTrip,
                            RegistryValueNamesIgnoreCase, MissingValuesAndKeysReadAsMissing,
                            DeleteRemovesOnlyThatValue, SubKeysAndReadOnlyHandles,
                            ListMatchesTheExtensionInAnyCase, AMissingFolderListsNothing, ExistsOnlyForFiles,
                            ReadGivesTheBytesOrNothing, AWindowIsMadeHiddenAtItsBounds,
                            PresentSizesAndMovesTheWindowToThePicture,
                            PresentChangedKeepsTheWindowWhereAndAsLargeAsItIs,
                            SetPlacementMovesAHiddenWindowWithoutShowingIt, AHiddenWindowTakesTheStateItWillShowIn,
                            AWindowKnowsThePixelsPerInchOfItsMonitorAndKeepsToIt,
                            NowIsLocalTimeAndMovesWithTheLoop, TheScreenHasASizeAndResolution,
                            MonitorsListThePrimaryFirstWithWorkAreasInside,
                            TheTimeConventionsAreThoseOfTheUnitedKingdom);

}  // namespace pinewick::contract
