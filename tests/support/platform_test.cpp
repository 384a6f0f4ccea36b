/*
 * Pins down how the test services behave: the event loop's virtual time, the clock, the window,
 * the registry, the sound device, the menus and the files. Time moves by Advance, and the clock
 * and the sound position follow the loop's elapsed milliseconds, so nearly all expected values are
 * exact. Some tests build a service alone; those where services act on each other take a
 * TestPlatform, which wires them together. The order of calls within a test matters, since later
 * checks read the state, counts and logs that the earlier calls left.
 */
#include "support/platform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"

namespace pinewick::testing {
namespace {

// One firing: the test's own number for the timer, not its TimerId, and the loop's time when the
// callback ran.
struct Tick {
  int timer;
  std::int64_t atMs;
  friend bool operator==(const Tick&, const Tick&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so a failed comparison prints readable ticks
// rather than raw bytes.
void PrintTo(const Tick& tick, std::ostream* os) { *os << "timer " << tick.timer << " at " << tick.atMs; }

// Compares the loop with a slower, simpler model of the same timers. Two timers of 25 ms and
// common multiples, such as 150 for 25, 30 and 50, bring ties; at 150 the ticks must come as 1, 2,
// 3, 4, the order of starting, which the model gets from its inner loop.
TEST(TestEventLoop, FiresEveryDueTickInTimeOrderWithTiesInStartOrder) {
  TestEventLoop loop;
  const int intervals[] = {220, 25, 30, 50, 25};
  std::vector<Tick> fired;
  for (int i = 0; i < 5; ++i) {
    loop.StartTimer(intervals[i], [&loop, &fired, i] { fired.push_back({i, loop.ElapsedMs()}); });
  }
  // Unequal steps, so ticks fall inside steps, at their ends and not at all.
  for (const std::int64_t step : {1, 24, 1, 100, 0, 374, 1000}) loop.Advance(step);
  ASSERT_EQ(loop.ElapsedMs(), 1500);

  // The same schedule by a sweep over every millisecond.
  std::vector<Tick> expected;
  for (std::int64_t t = 1; t <= 1500; ++t) {
    for (int i = 0; i < 5; ++i) {
      if (t % intervals[i] == 0) expected.push_back({i, t});
    }
  }
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(loop.TickCount(), static_cast<std::int64_t>(expected.size()));
}

TEST(TestEventLoop, TimersStartedOrStoppedInsideATickCountFromThatMoment) {
  TestEventLoop loop;
  std::vector<Tick> fired;
  platform::TimerId late = 0;
  platform::TimerId self = 0;
  // The callback captures self by reference because the id is known only when StartTimer returns;
  // the ticks come during Advance, so it is set by then.
  self = loop.StartTimer(10, [&] {
    fired.push_back({0, loop.ElapsedMs()});
    if (loop.ElapsedMs() == 20) {
      // Its first tick is due 7 ms after this moment, at 27, and not 7 ms after the end of the
      // Advance that is under way.
      late = loop.StartTimer(7, [&] { fired.push_back({1, loop.ElapsedMs()}); });
    }
    if (loop.ElapsedMs() == 30) loop.StopTimer(self);  // stops itself while running
  });
  loop.Advance(45);
  // Nothing at 40 shows that the stop at 30 held; the next tick of the late timer would be at 48,
  // past the end at 45.
  const std::vector<Tick> expected = {{0, 10}, {0, 20}, {1, 27}, {0, 30}, {1, 34}, {1, 41}};
  EXPECT_EQ(fired, expected);
  EXPECT_FALSE(loop.IsActive(self));
  EXPECT_EQ(loop.IntervalOf(late), 7);
  EXPECT_EQ(loop.ActiveIntervals(), std::vector<int>{7});
}

// A tick opens a modal box whose nested loop lets time run on; the ticks of
// the nested loop are not fired again by the outer Advance.
TEST(TestEventLoop, NestedAdvanceInsideATickFiresOnceAndTheOuterAdvanceGoesOn) {
  TestPlatform p;
  TestEventLoop& loop = p.Loop();
  std::vector<Tick> fired;
  loop.StartTimer(100, [&] {
    fired.push_back({0, loop.ElapsedMs()});
    if (loop.ElapsedMs() == 200) p.Dialogs().ShowMessage("Pinewick", "boom", platform::BoxIcon::kStop);
  });
  loop.StartTimer(30, [&] { fired.push_back({1, loop.ElapsedMs()}); });
  int depthSeen = 0;
  // The callback runs inside ShowMessage, while the box is open. So the tick at 200 lasts until
  // 450, and the outer Advance has only the ticks at 480 and 500 left to fire.
  p.Dialogs().WhileOpen([&] {
    depthSeen = p.Dialogs().Depth();
    loop.Advance(250);  // the box stays open from 200 to 450
  });

  loop.Advance(500);

  const std::vector<Tick> expected = {
      {1, 30},  {1, 60},  {1, 90},  {0, 100}, {1, 120}, {1, 150}, {1, 180}, {0, 200},  // box opens
      {1, 210}, {1, 240}, {1, 270}, {0, 300}, {1, 300}, {1, 330}, {1, 360}, {1, 390},
      {0, 400}, {1, 420}, {1, 450},  // box closes
      {1, 480}, {0, 500},
  };
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(loop.ElapsedMs(), 500);
  EXPECT_EQ(depthSeen, 1);
  EXPECT_EQ(p.Dialogs().Depth(), 0);
  ASSERT_EQ(p.Dialogs().Boxes().size(), 1u);
  EXPECT_EQ(p.Dialogs().Boxes()[0].text, "boom");
}

// The tick at 10 advances by 25 to 35, past the outer target of 15. The outer Advance must then
// neither go back to 15 nor fire 20 and 30 again, and the timer keeps its rhythm, so the next tick
// is at 40.
TEST(TestEventLoop, NestedAdvanceBeyondTheOuterTargetEndsThere) {
  TestEventLoop loop;
  std::vector<Tick> fired;
  loop.StartTimer(10, [&] {
    fired.push_back({0, loop.ElapsedMs()});
    if (loop.ElapsedMs() == 10) loop.Advance(25);
  });
  loop.Advance(15);
  EXPECT_EQ(loop.ElapsedMs(), 35);
  EXPECT_EQ(fired, (std::vector<Tick>{{0, 10}, {0, 20}, {0, 30}}));
  loop.Advance(5);
  EXPECT_EQ(fired.back(), (Tick{0, 40}));
}

// Milliseconds since 1899-12-30 00:00.
std::int64_t MsOf(const DateTimeParts& m) {
  // Whole numbers throughout, so the steps worked out from the result carry no rounding from a day
  // fraction. The 60LL keeps the product in 64 bits.
  const auto days = static_cast<std::int64_t>(EncodeDate(m.year, m.month, m.day));
  return days * kMillisecondsPerDay + ((m.hour * 60LL + m.minute) * 60 + m.second) * 1000 + m.millisecond;
}

TEST(TestClock, ReadsTheStartMomentPlusTheLoopsElapsedTimeExactly) {
  TestEventLoop loop;
  TestClock clock(loop);
  // Ten milliseconds before the new year, so the second checkpoint, 23 ms on, crosses second, day
  // and year at once.
  const DateTimeParts start{2008, 12, 31, 23, 59, 59, 990};
  clock.SetNow(start);
  loop.StartTimer(3'600'000, [] {});  // hourly ticks on the way change nothing
  const DateTimeParts checkpoints[] = {
      {2008, 12, 31, 23, 59, 59, 990}, {2009, 1, 1, 0, 0, 0, 13},       {2009, 1, 1, 0, 1, 0, 0},
      {2009, 3, 1, 12, 0, 0, 1},       {2010, 12, 31, 23, 59, 59, 999},
  };
  for (const DateTimeParts& moment : checkpoints) {
    // Uneven steps of virtual time, then the rest.
    const std::int64_t target = MsOf(moment) - MsOf(start);
    while (target - loop.ElapsedMs() > 86'399'999) loop.Advance(86'399'999);
    loop.Advance(target - loop.ElapsedMs());
    EXPECT_EQ(clock.Now(), EncodeDateTime(moment)) << "at " << moment.year << "-" << moment.month << "-" << moment.day;
    EXPECT_EQ(clock.NowParts(), moment);
  }
  // Every millisecond of the day reads as the exact encoding of its moment.
  for (int step = 0; step < 2000; ++step) {
    // 2000 steps of 43.201 s make 86,402 s, just over a day. Each step moves the millisecond part
    // on by 201 modulo 1000, so every value from 0 to 999 turns up.
    loop.Advance(43'201);
    ASSERT_EQ(clock.Now(), EncodeDateTime(clock.NowParts())) << "after " << loop.ElapsedMs() << " ms";
  }
  // The wall clock may be set while timers run; their schedule stays.
  const std::int64_t before = loop.ElapsedMs();
  clock.SetNow({2024, 6, 1, 10, 59, 0, 0});
  EXPECT_EQ(loop.ElapsedMs(), before);
  loop.Advance(60'000);
  EXPECT_EQ(clock.NowParts(), (DateTimeParts{2024, 6, 1, 11, 0, 0, 0}));
  EXPECT_THROW(clock.SetNow({2023, 2, 29, 0, 0, 0, 0}), Error);
}

// The zone the due day's 24 hours are measured in: Central European time in 2027
// changes on 28 March and 31 October, at 01:00 UTC.
TEST(TestClock, KeepsLocalAndUniversalTimeApartAcrossTheChangesOfTheClocks) {
  TestEventLoop loop;
  TestClock clock(loop);
  // The 60 is the winter offset in minutes; the table of changes adds the summer hour, so noon in
  // July is 10:00 UTC.
  clock.SetZone(60, CentralEuropeanChanges(2026, 2028));
  // Each local time has one answer, even where the clocks leave it in doubt. 02:30 on 28 March
  // does not exist and is read with the winter offset, giving 01:30 UTC; 02:30 on 31 October
  // occurs twice and is read with the summer offset, giving 00:30.
  struct Row {
    const char* what;
    DateTimeParts local;
    DateTimeParts utc;  // UtcFromLocal's answer
  } const rows[] = {
      {"winter", {2027, 1, 10, 12, 0, 0, 0}, {2027, 1, 10, 11, 0, 0, 0}},
      {"summer", {2027, 7, 10, 12, 0, 0, 0}, {2027, 7, 10, 10, 0, 0, 0}},
      {"just before going forward", {2027, 3, 28, 1, 59, 59, 999}, {2027, 3, 28, 0, 59, 59, 999}},
      {"the hour that never comes keeps the winter offset", {2027, 3, 28, 2, 30, 0, 0}, {2027, 3, 28, 1, 30, 0, 0}},
      {"just after going forward", {2027, 3, 28, 3, 0, 0, 0}, {2027, 3, 28, 1, 0, 0, 0}},
      {"the hour that comes twice is the first", {2027, 10, 31, 2, 30, 0, 0}, {2027, 10, 31, 0, 30, 0, 0}},
      {"after going back", {2027, 10, 31, 3, 0, 0, 0}, {2027, 10, 31, 2, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(clock.UtcFromLocal(EncodeDateTime(row.local)), EncodeDateTime(row.utc)) << row.what;
  }
  // Walking through the night the clocks go back: local time repeats an
  // hour, universal time runs on evenly.
  clock.SetNow({2027, 10, 31, 1, 30, 0, 0});
  const double startUtc = clock.NowUtc();
  std::vector<int> localHours;
  for (int step = 0; step < 4; ++step) {
    // The sum is in days, where an hour is 1/24 and has no exact double; the margin of 1e-9 days
    // is about 0.09 ms.
    EXPECT_NEAR(clock.NowUtc(), startUtc + step / 24.0, 1e-9) << step;
    localHours.push_back(clock.NowParts().hour);
    loop.Advance(3'600'000);
  }
  // The walk goes 01:30, 02:30 in summer time, 02:30 in winter time, 03:30.
  EXPECT_EQ(localHours, (std::vector<int>{1, 2, 2, 3}));
  // A new zone keeps the universal time.
  const double utc = clock.NowUtc();
  clock.SetZone(0, {});
  EXPECT_EQ(clock.NowUtc(), utc);
  EXPECT_EQ(clock.Now(), utc);
}

TEST(TestLayeredWindow, KeepsEachPresentedPictureAndTakesItsPlaceAndSize) {
  TestLayeredWindow window;
  window.Create({"Pinewick", {366, 211, 762, 564}, 32, 32}, nullptr);
  EXPECT_EQ(window.GetPlacement().normalPosition, (platform::Rect{366, 211, 762, 564}));

  Surface picture(3, 2);
  picture.PixelAt(1, 1)[kAlpha] = 200;
  ASSERT_EQ(window.Present(picture, {10, 20}), std::nullopt);
  EXPECT_EQ(window.Bounds(), (platform::Rect{10, 20, 13, 22}));
  EXPECT_EQ(window.GetPlacement().normalPosition, window.Bounds());

  const platform::Failure failure{1400, "Invalid window handle.\r\n"};
  // Stays in force until it is set back to nullopt. A refused picture must leave the place and the
  // frames as they were.
  window.FailPresent(failure);
  EXPECT_EQ(window.Present(Surface(50, 50), {0, 0}), failure);
  EXPECT_EQ(window.Bounds(), (platform::Rect{10, 20, 13, 22}));
  EXPECT_EQ(window.FailedPresentCount(), 1);
  window.FailPresent(std::nullopt);

  // Limits what is stored, not what is counted: one earlier picture and widths 4, 5 and 6 make a
  // count of 4, while only 5 and 6 are kept, oldest first.
  window.KeepNewestFrames(2);
  for (int width = 4; width <= 6; ++width) ASSERT_EQ(window.Present(Surface(width, 1), {width, 0}), std::nullopt);
  EXPECT_EQ(window.FrameCount(), 4);
  ASSERT_EQ(window.Frames().size(), 2u);
  EXPECT_EQ(window.Frames()[0].picture.Width(), 5);
  EXPECT_EQ(window.LastFrame().topLeft, (platform::Point{6, 0}));

  // A placement moves the window and leaves it hidden.
  platform::Placement placement = window.GetPlacement();
  placement.normalPosition = {100, 200, 105, 205};
  window.SetPlacement(placement);
  EXPECT_EQ(window.Bounds(), placement.normalPosition);
  EXPECT_FALSE(window.Visible());
  EXPECT_THROW(window.MouseMove(), std::logic_error);  // created without events
}

// Keeps the density changes it is told of and ignores the other events, so a test can tell a
// reported change from a silent one.
class DpiEvents : public platform::WindowEvents {
 public:
  void WindowActivated() override {}
  void WindowMouseMoved() override {}
  void WindowContextMenu(platform::Point) override {}
  void WindowCloseRequested() override {}
  void WindowDpiChanged(int pixelsPerInch, const platform::Rect& suggested) override {
    changes.push_back({pixelsPerInch, suggested});
  }
  void WindowDisplaysChanged() override {}
  void WindowMovedByUser() override {}

  std::vector<std::pair<int, platform::Rect>> changes;
};

// As a window at 100% until a test says otherwise; a new density is told, a
// density set from the start is not, and neither moves the window.
TEST(TestLayeredWindow, ReportsNinetySixPixelsPerInchUntilSetOrChanged) {
  // Declared before the window, which gets a pointer to it, and so destroyed after it.
  DpiEvents events;
  TestLayeredWindow window;
  window.Create({"Pinewick", {366, 211, 762, 564}, 32, 32}, &events);
  EXPECT_EQ(window.PixelsPerInch(), 96);
  window.SetPixelsPerInch(120);
  EXPECT_EQ(window.PixelsPerInch(), 120);
  EXPECT_TRUE(events.changes.empty());
  // Twice the starting density, with a suggestion of twice the size: 396 by 353 becomes 792 by
  // 706. Taking up the suggestion is left to the receiver, so Bounds does not change.
  window.ChangeDpi(192, {10, 20, 802, 726});
  EXPECT_EQ(window.PixelsPerInch(), 192);
  ASSERT_EQ(events.changes.size(), 1u);
  EXPECT_EQ(events.changes[0].first, 192);
  EXPECT_EQ(events.changes[0].second, (platform::Rect{10, 20, 802, 726}));
  EXPECT_EQ(window.Bounds(), (platform::Rect{366, 211, 762, 564}));
}

// The key a call opened; 0, after a failed check, when it opened none.
platform::RegKey KeyOrZero(const platform::Result<platform::RegKey>& opened) {
  // EXPECT rather than ASSERT, because a failed ASSERT returns without a value and cannot be used
  // here. Callers stop on the 0 themselves with ASSERT_NE.
  EXPECT_TRUE(opened.Ok()) << opened.Error().text;
  return opened ? *opened : 0;
}

const platform::Outcome kDone = std::nullopt;

TEST(TestRegistry, NamesIgnoreCaseKeepTheirFirstCaseAndEveryChangeIsLogged) {
  TestRegistry reg;
  const platform::RegKey key = KeyOrZero(reg.OpenKey("Software\\Quillmark\\Pinewick", true, true));
  ASSERT_NE(key, 0);
  const platform::RegKey sub = KeyOrZero(reg.OpenSubKey(key, "MainForm", true, true));
  ASSERT_NE(sub, 0);
  EXPECT_EQ(reg.WriteValue(sub, "FontSize", StringValue("15")), kDone);
  EXPECT_EQ(reg.WriteValue(sub, "sSkinName", StringValue("snow")), kDone);
  // Another case reaches the same key and value; both keep the first case.
  const platform::RegKey again = KeyOrZero(reg.OpenKey("SOFTWARE\\quillmark\\PINEWICK\\mainform", false, true));
  ASSERT_NE(again, 0);
  EXPECT_EQ(reg.WriteValue(again, "FONTSIZE", DwordValue(20)), kDone);
  EXPECT_EQ(reg.DeleteValue(again, "sskinname"), kDone);
  EXPECT_EQ(reg.DeleteValue(again, "sskinname"), SystemFailure(kErrorFileNotFound));  // already gone

  EXPECT_EQ(reg.SubKeyNames("software\\quillmark\\pinewick"), std::vector<std::string>{"MainForm"});
  EXPECT_EQ(reg.ValueNames("Software\\Quillmark\\Pinewick\\MainForm"), std::vector<std::string>{"FontSize"});
  // The DWORD replaced the string of the same name, type and all, so reading it as a string gives
  // nothing.
  EXPECT_EQ(reg.GetDword("software\\QUILLMARK\\pinewick\\MAINFORM", "fontsize"), 20u);
  EXPECT_EQ(reg.GetString("Software\\Quillmark\\Pinewick\\MainForm", "FontSize"), std::nullopt);  // not a string

  struct Expected {
    const char* name;
    std::optional<platform::RegValue> value;
  };
  // The log keeps each value name as the caller wrote it, though the key path shows its first
  // case. nullopt stands for a deletion, and the second, failed delete is absent.
  const Expected expected[] = {
      {"FontSize", StringValue("15")},
      {"sSkinName", StringValue("snow")},
      {"FONTSIZE", DwordValue(20)},
      {"sskinname", std::nullopt},
  };
  ASSERT_EQ(reg.Log().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reg.Log()[i].key, "Software\\Quillmark\\Pinewick\\MainForm");
    EXPECT_EQ(reg.Log()[i].name, expected[i].name);
    ASSERT_EQ(reg.Log()[i].value.has_value(), expected[i].value.has_value());
    if (expected[i].value) {
      EXPECT_TRUE(SameValue(*reg.Log()[i].value, *expected[i].value)) << DescribeValue(*reg.Log()[i].value);
    }
  }

  // sub and again are separate handles to one key, so each needs its own close; closing sub a
  // second time is counted as bad.
  for (const platform::RegKey k : {key, sub, again}) reg.CloseKey(k);
  EXPECT_EQ(reg.OpenHandleCount(), 0);
  reg.CloseKey(sub);
  EXPECT_EQ(reg.BadCloseCount(), 1);
}

TEST(TestRegistry, RefusesWhatTheSystemRefusesWithItsCodeAndLogsNoFailedChange) {
  TestRegistry reg;
  // Set up outside the log: the check for an empty log further down relies on this write not being
  // recorded.
  reg.SetString("Software\\Quillmark\\Pinewick", "Kept", "x");
  reg.FailCreateKey("software\\quillmark\\pinewick\\MAINFORM");
  reg.FailWrite("sSoundName");

  const platform::RegKey readOnly = KeyOrZero(reg.OpenKey("Software\\Quillmark\\Pinewick", true, false));
  ASSERT_NE(readOnly, 0);
  const platform::RegKey writable = KeyOrZero(reg.OpenKey("Software\\Quillmark\\Pinewick", false, true));
  ASSERT_NE(writable, 0);
  const auto failureOf = [](const auto& result) -> platform::Outcome {
    if (result.Ok()) return std::nullopt;
    return result.Error();
  };
  struct Case {
    const char* label;
    platform::Outcome outcome;
    std::uint32_t code;
  };
  // The calls run here, top to bottom, as the array is built; the loop below only compares their
  // outcomes.
  const Case cases[] = {
      {"missing, no create", failureOf(reg.OpenKey("Software\\Microsoft\\Internet Explorer\\Main", false, true)),
       kErrorFileNotFound},
      {"empty part", failureOf(reg.OpenKey("Software\\\\Quillmark", true, true)), kErrorInvalidParameter},
      {"creating needs a writable parent", failureOf(reg.OpenSubKey(readOnly, "New", true, true)), kErrorAccessDenied},
      {"write through a read-only handle", reg.WriteValue(readOnly, "Kept", StringValue("y")), kErrorAccessDenied},
      {"delete through a read-only handle", reg.DeleteValue(readOnly, "Kept"), kErrorAccessDenied},
      {"creation scripted to fail", failureOf(reg.OpenSubKey(writable, "MainForm", true, true)), kErrorAccessDenied},
      {"a key under one that cannot be made",
       failureOf(reg.OpenKey("Software\\Quillmark\\Pinewick\\MainForm\\Deeper", true, true)), kErrorAccessDenied},
      {"write scripted to fail", reg.WriteValue(writable, "SSOUNDNAME", StringValue("JingleBells")),
       kErrorAccessDenied},
      {"unknown handle", reg.WriteValue(999, "Kept", StringValue("y")), kErrorInvalidHandle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.outcome, SystemFailure(c.code));
    EXPECT_FALSE(SystemFailure(c.code).text.empty());
  }
  const auto kept = reg.ReadValue(readOnly, "KEPT");
  ASSERT_TRUE(kept.Ok());
  EXPECT_EQ(kept.Value(), StringValue("x"));
  // A missing value is no failure: the key answers that it has none.
  const auto missing = reg.ReadValue(writable, "sSoundName");
  ASSERT_TRUE(missing.Ok());
  EXPECT_EQ(missing.Value(), std::nullopt);
  EXPECT_FALSE(reg.KeyExists("Software\\Quillmark\\Pinewick\\MainForm"));

  EXPECT_EQ(reg.GetString("Software\\Quillmark\\Pinewick", "Kept"), "x");
  EXPECT_TRUE(reg.Log().empty());
  // Only readOnly and writable are open: an opening that fails must not leave a handle behind.
  EXPECT_EQ(reg.OpenHandleCount(), 2);

  // A handle to a key removed under it fails every operation.
  reg.DeleteKey("Software\\Quillmark");
  // Removing the parent took Pinewick with it while the handle was still open; the handle then
  // answers with the code for a deleted key and not with the one for an unknown handle.
  const auto gone = reg.ReadValue(writable, "Kept");
  ASSERT_FALSE(gone.Ok());
  EXPECT_EQ(gone.Error(), SystemFailure(kErrorKeyDeleted));
  EXPECT_EQ(reg.WriteValue(writable, "Kept", StringValue("z")), SystemFailure(kErrorKeyDeleted));
  EXPECT_FALSE(reg.KeyExists("Software\\Quillmark"));
}

TEST(TestSoundDevice, PositionFollowsVirtualTimeWhilePlayingAndEveryCommandIsLogged) {
  TestPlatform p;
  TestSoundDevice& sound = p.Sound();
  p.AddSound("JingleBells", 5000);
  const auto opened = sound.Open(p.SoundPath("jinglebells"));  // any letter case
  ASSERT_TRUE(opened.Ok());
  const platform::SoundId device = opened.Value();
  EXPECT_EQ(device, 1u);
  EXPECT_EQ(sound.SetVolume(device, 0), std::nullopt);

  const auto position = [&] {
    const auto value = sound.Status(device, platform::SoundStatusItem::kPosition);
    EXPECT_TRUE(value.Ok());
    // After a failed query this is a number that none of the position checks expects.
    return value ? value.Value() : 0xdeadbeefu;
  };
  EXPECT_EQ(sound.Play(device), std::nullopt);
  p.Loop().Advance(1234);
  EXPECT_EQ(position(), 1234u);
  EXPECT_EQ(sound.Stop(device), std::nullopt);
  p.Loop().Advance(1000);
  EXPECT_EQ(position(), 1234u);  // frozen by Stop
  EXPECT_EQ(sound.Play(device), std::nullopt);
  // 1234 + 10,000 would be 11,234; reaching the 5000 ms length also ends the playing.
  p.Loop().Advance(10'000);
  EXPECT_EQ(position(), 5000u);  // capped at the length
  EXPECT_FALSE(sound.IsPlaying(device));
  EXPECT_EQ(sound.SeekToStart(device), std::nullopt);
  EXPECT_EQ(position(), 0u);

  // A device that leaves volume queries unanswered says so with its code and text.
  sound.FailCommand("status volume", kMciUnsupportedFunction);
  const auto volume = sound.Status(device, platform::SoundStatusItem::kVolume);
  ASSERT_FALSE(volume.Ok());
  EXPECT_EQ(volume.Error(),
            (platform::Failure{kMciUnsupportedFunction, "The device driver cannot carry out this command."}));
  EXPECT_EQ(sound.VolumeOf(device), 0u);

  const platform::Failure notFound{kMciFileNotFound,
                                   "The specified file cannot be found. Make sure the path and filename are correct."};
  const auto missing = sound.Open(p.SoundPath("Nope"));
  ASSERT_FALSE(missing.Ok());
  EXPECT_EQ(missing.Error(), notFound);
  EXPECT_EQ(sound.FileNotFound(), notFound);
  EXPECT_EQ(sound.FailureOf(12345), (platform::Failure{12345, ""}));
  EXPECT_EQ(sound.Close(device), std::nullopt);
  EXPECT_EQ(sound.Close(device), sound.FailureOf(kMciInvalidDeviceId));
  EXPECT_EQ(sound.OpenDevices(), 0);

  // The log takes commands as they were given, failed ones too: the path keeps the caller's
  // "jinglebells", and the refused second close has its own line.
  const std::string folder = p.Files().ExecutableFolder() + "sounds\\";
  const std::vector<std::string> expected = {
      "open " + folder + "jinglebells.mp3",
      "setaudio 1 volume 0",
      "play 1",
      "status 1 position",
      "stop 1",
      "status 1 position",
      "play 1",
      "status 1 position",
      "seek 1 to start",
      "status 1 position",
      "status 1 volume",
      "open " + folder + "Nope.mp3",
      "close 1",
      "close 1",
  };
  EXPECT_EQ(sound.Log(), expected);
}

platform::NativeMenuItem Item(int command, std::string caption) {
  platform::NativeMenuItem item;
  item.command = command;
  item.caption = std::move(caption);
  return item;
}

TEST(TestMenus, ChoosesByCaptionPathAndFailsLoudlyForAnItemNotShown) {
  TestMenus menus;
  std::vector<platform::NativeMenuItem> menu = {Item(1, "Show/&Hide"), Item(0, ""), Item(0, "&Skins"),
                                                Item(4, "E&xit")};
  menu[0].isDefault = true;
  menu[1].separator = true;
  // A doubled ampersand is a literal one, so the path below names this item "R&D"; a single one
  // marks the access key and is left out of the path.
  menu[2].children = {Item(2, "snow"), Item(3, "R&&D")};
  menu[2].children[0].checked = true;
  menu[2].children[0].radio = true;
  menu[2].children[1].enabled = false;

  EXPECT_EQ(menus.TrackPopup(menu, {5, 6}), 0);  // nothing scripted: dismissed
  // Each path answers one later TrackPopup, in this order, and is given by the visible captions
  // from the top menu down.
  menus.ChooseNext({"Exit"});
  menus.ChooseNext({"Skins", "snow"});
  menus.ChooseNext({"Skins", "white"});
  menus.ChooseNext({"Skins", "R&D"});
  EXPECT_EQ(menus.TrackPopup(menu, {}), 4);
  EXPECT_EQ(menus.TrackPopup(menu, {}), 2);
  EXPECT_THROW(menus.TrackPopup(menu, {}), std::logic_error);  // no such item
  EXPECT_THROW(menus.TrackPopup(menu, {}), std::logic_error);  // disabled
  EXPECT_EQ(menus.ShownCount(), 5);
  // In this text * marks the default item, - a separator, > a submenu with its items indented
  // below, and (o) a checked radio item.
  EXPECT_EQ(menus.LastShownText(),
            "*Show/&Hide\n"
            "-\n"
            "&Skins >\n"
            "  (o) snow\n"
            "  R&&D (disabled)\n"
            "E&xit\n");
}

TEST(TestFiles, ListsAFolderInOrderOfAdditionByExtensionInAnyCase) {
  TestFiles files;
  const std::string skins = files.ExecutableFolder() + "skins";
  files.AddFile(skins + "\\White.PNG", {1});
  files.AddFile(skins + "\\notes.txt", {2});
  // A folder whose name ends in .png passes the filter as well, so a listing must tell it apart by
  // its directory flag.
  files.AddFolder(skins + "\\old.png");
  files.AddFile(skins + "\\snow.png", {3}, {.hidden = true});
  files.AddFile(skins + "\\old.png\\inner.png", {4});
  files.SetUnreadable(skins + "\\SNOW.png");

  // inner.png is left out because only direct children are listed, and the unreadable snow.png
  // stays in: reading is refused, not listing.
  const auto listed = files.List(skins + "\\", ".png");
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0].name, "White.PNG");
  EXPECT_EQ(listed[1].name, "old.png");
  EXPECT_TRUE(listed[1].directory);
  EXPECT_EQ(listed[2].name, "snow.png");
  EXPECT_TRUE(listed[2].hidden);
  // Paths match in any case and with either slash; folders are not files.
  EXPECT_TRUE(files.Exists("c:/program files/pinewick/SKINS/white.png"));
  EXPECT_FALSE(files.Exists("c:/program files/pinewick/SKINS"));
  EXPECT_FALSE(files.Exists(skins + "\\old.png"));
  const auto white = files.Read(skins + "\\white.png");
  ASSERT_TRUE(white.Ok());
  EXPECT_EQ(white.Value(), std::vector<std::uint8_t>{1});
  struct Refused {
    std::string path;
    std::uint32_t code;
  };
  // A folder exists but cannot be read as a file, so it gives access denied, while a path with
  // nothing there gives file not found.
  for (const Refused& r : {Refused{skins + "\\snow.png", kErrorAccessDenied}, Refused{skins, kErrorAccessDenied},
                           Refused{skins + "\\gone.png", kErrorFileNotFound}}) {
    SCOPED_TRACE(r.path);
    const auto read = files.Read(r.path);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Error(), SystemFailure(r.code));
  }
  EXPECT_TRUE(files.List(skins + "\\missing", ".png").empty());

  files.Remove(skins + "\\OLD.png");
  EXPECT_FALSE(files.Exists(skins + "\\old.png\\inner.png"));
  // White.PNG and snow.png are left; the folder went together with inner.png. The folder's path
  // works without the closing backslash as well.
  EXPECT_EQ(files.List(skins, ".png").size(), 2u);
}

}  // namespace
}  // namespace pinewick::testing
