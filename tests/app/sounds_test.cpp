/*
 * Drives the whole program through simulated time and checks which sounds it opens, when, and how
 * loud. Tests prepare sound files, stored settings and device failures, start the program, then
 * let ticks pass or pick from the tray menu. The evidence is mostly the sound device's command
 * log: helpers in the shared fixture filter it by first word, turn opens into clock moments and
 * volume commands into numbers. Chimes are decided on refresh ticks and volume changes on a
 * separate fade timer, so timing expectations are worked out from those two periods.
 */
#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_fixture.h"

namespace pinewick::testing {
namespace {

// Both the step of simulated time and the bound on a chime's lateness. It has to equal the
// program's own refresh period, or the clock read after a step would not be the clock the tick
// saw.
constexpr int kRefreshMs = 220;
// One step of the fade timer. A full JingleBells run takes 156 of them, 30 * 156 = 4680 ms, so a
// test that wants to see the closing must let at least that much time pass.
constexpr int kFadeMs = 30;
// Long enough that Carol is still playing when a later pick or chime cuts it off. In the restart
// test the second Carol is 57,860 ms in when the 11:00 chime arrives.
constexpr std::uint32_t kLongSoundMs = 60000;
// Compared in full with the message box, both for a missing file and for stored names that are
// refused, so the two failures must look the same to the user.
constexpr const char* kFileNotFoundText =
    "The specified file cannot be found. Make sure the path and filename are "
    "correct.";

// A chime or pick as the sound device saw it: the opening and the wall
// clock of the refresh tick that asked for it.
struct Opening {
  // The rest of the log line after "open ", spaces in the path included.
  std::string path;
  int hour = 0;
  int minute = 0;
  // Seconds and milliseconds of the tick together, so 12:00:00.100 gives 100. A value below one
  // refresh period means that the tick before it still lay in the previous minute.
  int msIntoMinute = 0;
};

// A line without a space comes back whole, because find gives npos and substr then takes
// everything.
std::string FirstWord(const std::string& line) { return line.substr(0, line.find(' ')); }

// The whole program with a small skin and caption, so that hours of refresh
// ticks stay cheap; "Carol" is a second, long sound.
class AppSounds : public AppTest {
 protected:
  // Runs before the program starts. Tests that need other files or stored settings also arrange
  // them before calling Start or StartAt.
  AppSounds() {
    os.AddSkin("snow", MakeOpaquePng(16, 20, {240, 250, 255, 255}));
    os.Registry().SetString(kSettingsKey, "FontSize", "1");
    os.Files().AddFile(os.Files().ExecutableFolder() + "star.png", MakeOpaquePng(3, 3, {255, 255, 200, 255}));
    os.AddSound("Carol", kLongSoundMs);
    os.Window().KeepNewestFrames(1);
  }

  // The clock is set first because the minute the program starts in matters: that minute brings no
  // chime.
  void StartAt(int hour, int minute, int second) {
    os.Clock().SetNow({2026, 12, 15, hour, minute, second, 0});
    Start();
  }

  // Moves the wall clock in one jump after the start. Tests use this as a suspension, or to skip
  // to just before the next chime without running the ticks between.
  void SetClock(int hour, int minute, int second, int millisecond = 0) {
    os.Clock().SetNow({2026, 12, 15, hour, minute, second, millisecond});
  }

  // Has to come before the start, since tests expect the running program to hold this name from
  // the beginning.
  void StoreSoundName(const std::string& name) { os.Registry().SetString(kSettingsKey, "sSoundName", name); }

  // Goes through the real menu path, so it selects the sound as well as previewing it. No
  // simulated time passes, which is why tests can expect position 0 and a silent first volume
  // right after it.
  void PickSound(const std::string& name) { ChooseFromTrayMenu({"Sounds", name}); }

  // Lets time pass one refresh period at a time and notes every opening of
  // the sound device with the moment of the tick that made it. Time stays
  // on the refresh ticks' grid, so the clock read after each step is the
  // tick's own.
  std::vector<Opening> RunRecordingOpenings(std::int64_t ms) {
    // A start between two ticks would make each step end some time after its tick, and the moments
    // noted would be late by that much. Callers therefore advance by multiples of 220 ms before
    // coming here.
    EXPECT_EQ(os.Loop().ElapsedMs() % kRefreshMs, 0) << "off the refresh grid";
    std::vector<Opening> openings;
    // Rounds up to whole ticks: 2000 ms takes 10 steps and really lasts 2200 ms, 60,000 ms takes
    // 273 steps and lasts 60,060 ms. The overshoot keeps the next call on the grid.
    for (std::int64_t done = 0; done < ms; done += kRefreshMs) {
      // Only lines added by this step belong to its tick. The log is left uncleared so that
      // callers can still examine all of it afterwards.
      const std::size_t before = os.Sound().Log().size();
      Advance(kRefreshMs);
      const DateTimeParts now = os.Clock().NowParts();
      for (std::size_t i = before; i < os.Sound().Log().size(); ++i) {
        const std::string& line = os.Sound().Log()[i];
        if (FirstWord(line) != "open") continue;
        // The 5 skips "open " with its space. A failed opening is logged too, so an entry shows
        // that the device was asked, not that a sound played.
        openings.push_back({line.substr(5), now.hour, now.minute, now.second * 1000 + now.millisecond});
      }
    }
    return openings;
  }

  // The log lines of these commands (first words) from `from` on.
  std::vector<std::string> SoundCommands(const std::vector<std::string>& kinds, std::size_t from = 0) {
    std::vector<std::string> lines;
    const auto& log = os.Sound().Log();
    for (std::size_t i = from; i < log.size(); ++i) {
      for (const std::string& kind : kinds) {
        // The log is the outer loop, so lines keep the order in which the device received them,
        // whatever the order of the kinds. Tests rely on this to check that a close comes before
        // the next open.
        if (FirstWord(log[i]) == kind) lines.push_back(log[i]);
      }
    }
    return lines;
  }

  // Every volume set, in order.
  std::vector<std::uint32_t> VolumesSet(std::size_t from = 0) {
    std::vector<std::uint32_t> volumes;
    for (const std::string& line : SoundCommands({"setaudio"}, from)) {
      std::istringstream words(line);
      std::string setaudio, device, volume;
      std::uint32_t value = 0;
      // A line reads like "setaudio 3 volume 60": three words are skipped and the fourth is the
      // number. The device id is dropped, so volumes of successive sounds run together unless the
      // caller passes a starting index.
      words >> setaudio >> device >> volume >> value;
      volumes.push_back(value);
    }
    return volumes;
  }

  // The log line expected for a named sound, for comparison with what SoundCommands returns.
  std::string Open(const std::string& name) { return "open " + os.SoundPath(name); }
};

// ---------------------------------------------------------------- chimes by the chosen item

struct ChimeChoiceCase {
  const char* label;
  // Each inner list is one path through the tray menu, taken in order. With no entry the program
  // keeps its initial choice, which is every hour.
  std::vector<std::vector<std::string>> menuChoices;
  // The three marks expected after the choices. All three may be false, since the radio group can
  // be left with nothing checked.
  bool everyHour;
  bool everyHalfHour;
  bool never;
  std::vector<std::pair<int, int>> chimes;  // hour, minute
};

class AppSoundsChimeChoice : public AppSounds, public ::testing::WithParamInterface<ChimeChoiceCase> {};

TEST_P(AppSoundsChimeChoice, ChimesOnTheFirstTickOfEachChosenMinute) {
  const ChimeChoiceCase& c = GetParam();
  Start();  // 10:20:30
  for (const auto& path : c.menuChoices) ChooseFromTrayMenu(path);
  // Confirms the menu state before two hours of ticks run, so that a wrong mark is not mistaken
  // for a wrong chime.
  ASSERT_EQ(W().EveryHour1->Checked(), c.everyHour);
  ASSERT_EQ(W().EveryHalfHour1->Checked(), c.everyHalfHour);
  ASSERT_EQ(W().Never1->Checked(), c.never);

  // 7,800,000 ms rounds up to 35,455 ticks and ends at 12:30:30.100, late enough to include the
  // 12:30 chime of the half-hour case.
  const std::vector<Opening> openings = RunRecordingOpenings(130LL * 60 * 1000);  // to 12:30:30

  // Has to stop the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(openings.size(), c.chimes.size());
  for (std::size_t i = 0; i < openings.size(); ++i) {
    EXPECT_EQ(openings[i].path, os.SoundPath("JingleBells"));
    EXPECT_EQ(openings[i].hour, c.chimes[i].first) << "chime " << i;
    EXPECT_EQ(openings[i].minute, c.chimes[i].second) << "chime " << i;
    EXPECT_LT(openings[i].msIntoMinute, kRefreshMs) << "chime " << i << " came after the minute's first tick";
  }
  EXPECT_TRUE(MessageTexts().empty());
}

// From 10:20:30 the hourly choice meets 11:00 and 12:00, while the half-hourly one also meets
// 10:30, 11:30 and 12:30. With Never or with no mark the device must not be asked at all.
INSTANTIATE_TEST_SUITE_P(Choices, AppSoundsChimeChoice,
                         ::testing::Values(ChimeChoiceCase{"EveryHour", {}, true, false, false, {{11, 0}, {12, 0}}},
                                           ChimeChoiceCase{"EveryHalfHour",
                                                           {{"Sounds", "Every Half Hour"}},
                                                           false,
                                                           true,
                                                           false,
                                                           {{10, 30}, {11, 0}, {11, 30}, {12, 0}, {12, 30}}},
                                           ChimeChoiceCase{"Never", {{"Sounds", "Never"}}, false, false, true, {}},
                                           // A click on the checked radio item leaves the group without a mark.
                                           ChimeChoiceCase{
                                               "NoneChecked", {{"Sounds", "Every Hour"}}, false, false, false, {}}),
                         [](const ::testing::TestParamInfo<ChimeChoiceCase>& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- the minute the program starts in

struct StartMinuteCase {
  const char* label;
  int startMinute;
  bool everyHalfHour;
  std::pair<int, int> nextChime;  // hour, minute
};

// Starts ten seconds into a minute that would otherwise be due for a chime under the chosen
// setting.
class AppSoundsStartMinute : public AppSounds, public ::testing::WithParamInterface<StartMinuteCase> {};

TEST_P(AppSoundsStartMinute, TheMinuteOfTheStartBringsNoChime) {
  const StartMinuteCase& c = GetParam();
  StartAt(11, c.startMinute, 10);
  if (c.everyHalfHour) ChooseFromTrayMenu({"Sounds", "Every Half Hour"});

  // Covers the remaining 50 seconds of the starting minute and about 10 seconds of the next, so a
  // chime delayed within that minute would be caught as well.
  EXPECT_TRUE(RunRecordingOpenings(60 * 1000).empty());

  // The check is live: the next chosen minute chimes.
  const auto [hour, minute] = c.nextChime;
  // Half a second before the due minute, borrowing from the hour when the minute is 0: 12:00 gives
  // 11:59:59.500 and 11:30 gives 11:29:59.500. The third tick, at 660 ms, is then the first one
  // inside the minute.
  SetClock(minute == 0 ? hour - 1 : hour, minute == 0 ? 59 : minute - 1, 59, 500);
  const std::vector<Opening> openings = RunRecordingOpenings(2000);
  ASSERT_EQ(openings.size(), 1u);
  EXPECT_EQ(openings[0].hour, hour);
  EXPECT_EQ(openings[0].minute, minute);
}

INSTANTIATE_TEST_SUITE_P(Minutes, AppSoundsStartMinute,
                         ::testing::Values(StartMinuteCase{"FullHourEveryHour", 0, false, {12, 0}},
                                           StartMinuteCase{"FullHourEveryHalfHour", 0, true, {11, 30}},
                                           StartMinuteCase{"HalfHourEveryHalfHour", 30, true, {12, 0}}),
                         [](const ::testing::TestParamInfo<StartMinuteCase>& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- suspensions

TEST_F(AppSounds, ASuspensionOverTheFullHourSkipsItsChime) {
  StartAt(10, 58, 30);
  EXPECT_TRUE(RunRecordingOpenings(40 * 1000).empty());  // to 10:59:10

  // No tick ever sees 11:00, and the missed chime must not be made up later. The next two minutes,
  // 11:01 to 11:03, stay silent.
  SetClock(11, 1, 0);  // suspended from 10:59 to 11:01
  EXPECT_TRUE(RunRecordingOpenings(2 * 60 * 1000).empty());

  // The hour after chimes again.
  SetClock(11, 59, 59);
  // The fifth tick, 1100 ms on, reads 12:00:00.100 and brings the chime.
  const std::vector<Opening> openings = RunRecordingOpenings(2000);
  ASSERT_EQ(openings.size(), 1u);
  EXPECT_EQ(openings[0].hour, 12);
  EXPECT_EQ(openings[0].minute, 0);
}

TEST_F(AppSounds, AFirstTickInsideTheFullHourAfterASuspensionChimes) {
  StartAt(10, 57, 30);
  EXPECT_TRUE(RunRecordingOpenings(40 * 1000).empty());  // to 10:58:10

  SetClock(11, 0, 30);  // suspended from 10:58
  // A single tick, which reads 11:00:30.220. The chime depends on the minute being new to the
  // program and not on how many seconds of it have gone.
  const std::vector<Opening> first = RunRecordingOpenings(kRefreshMs);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].hour, 11);
  EXPECT_EQ(first[0].minute, 0);
  EXPECT_EQ(first[0].path, os.SoundPath("JingleBells"));
  EXPECT_TRUE(RunRecordingOpenings(60 * 1000).empty());  // once per chime moment
}

TEST_F(AppSounds, ChimesWhileTheWidgetIsHidden) {
  StartAt(10, 59, 30);
  os.Tray().LeftClick();
  ASSERT_FALSE(os.Window().Visible());
  // Frames are counted from after the hiding, so the later comparison shows that the ticks draw
  // nothing while the sound still runs.
  const std::int64_t frames = os.Window().FrameCount();

  const std::vector<Opening> openings = RunRecordingOpenings(60 * 1000);

  ASSERT_EQ(openings.size(), 1u);
  EXPECT_EQ(openings[0].hour, 11);
  EXPECT_EQ(openings[0].minute, 0);
  EXPECT_EQ(os.Window().FrameCount(), frames);
  // It swelled, faded and stopped as it does in view.
  const std::vector<std::uint32_t> volumes = VolumesSet();
  ASSERT_FALSE(volumes.empty());
  // 4 is the last volume set before the device is closed, so this shows that the fade ran to its
  // end.
  EXPECT_EQ(volumes.back(), 4u);
  EXPECT_EQ(os.Sound().OpenDevices(), 0);
}

// ---------------------------------------------------------------- a chime that cannot open its file

struct FailingChimeCase {
  const char* label;
  // When set, the file exists but the device refuses it with this code. When empty, a stored name
  // without a file is used.
  std::optional<MciError> failure;  // none: the file is missing
  // Replaces the device's text for the code. When empty, whatever the device answers for that code
  // stands.
  std::optional<std::string> deviceText;
  std::string boxText;
};

class AppSoundsFailingChime : public AppSounds, public ::testing::WithParamInterface<FailingChimeCase> {};

TEST_P(AppSoundsFailingChime, IsReportedOncePerChimeMomentAndTheMinuteIsRecorded) {
  const FailingChimeCase& c = GetParam();
  if (c.failure) {
    os.Sound().FailOpen(os.SoundPath("JingleBells"), *c.failure);
    if (c.deviceText) os.Sound().SetErrorText(*c.failure, *c.deviceText);
  } else {
    StoreSoundName("Carillon");  // no such file
  }
  StartAt(10, 59, 50);
  const std::string path = os.SoundPath(c.failure ? "JingleBells" : "Carillon");

  std::vector<int> minutesInBox;
  os.Dialogs().WhileOpen([&] {
    // Read while the box is open: the minute must already be recorded by then. Otherwise the ticks
    // that go on behind the box would see minute 0 as new and open a second box on top.
    minutesInBox.push_back(W().wLastMinute);
    // Whole ticks, so the refresh grid still holds for the later recording. 22 * 220 = 4840 ms
    // from about 11:00:00 ends before 11:00:05.
    Advance(22 * kRefreshMs);  // ticks go on inside the box, still in minute 0
  });
  RunRecordingOpenings(60 * 1000);

  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  const ShownMessageBox& box = os.Dialogs().Boxes()[0];
  EXPECT_EQ(box.caption, "Pinewick");
  EXPECT_EQ(box.icon, platform::BoxIcon::kStop);
  EXPECT_EQ(box.text, c.boxText);
  EXPECT_EQ(minutesInBox, std::vector<int>{0});
  EXPECT_EQ(os.Dialogs().MaxDepth(), 1);
  // After a refused opening no volume is set and nothing is played; the single attempt is all the
  // log holds.
  EXPECT_EQ(SoundCommands({"open", "play", "setaudio"}), std::vector<std::string>{"open " + path});
  EXPECT_EQ(os.Sound().OpenDevices(), 0);
  EXPECT_FALSE(W().tFade.Enabled());

  // The next chime moment tries again.
  SetClock(11, 59, 59);
  RunRecordingOpenings(2000);
  EXPECT_EQ(os.Dialogs().Boxes().size(), 2u);
  EXPECT_EQ(SoundCommands({"open"}).size(), 2u);
}

// The full stop depends on the last character's code: "y" lies above "." and gets one, while ")"
// is 41 against 46 for "." and stays as it is. The missing-file text already ends in a full stop
// and gains no second one.
INSTANTIATE_TEST_SUITE_P(
    Failures, AppSoundsFailingChime,
    ::testing::Values(FailingChimeCase{"MissingFile", std::nullopt, std::nullopt, kFileNotFoundText},
                      FailingChimeCase{"TextEndingInALetterGetsAFullStop", kMciDeviceNotReady,
                                       "The device is not ready", "The device is not ready."},
                      FailingChimeCase{"TextEndingBelowTheFullStopKeepsItsEnd", kMciDeviceNotReady, "Device busy (276)",
                                       "Device busy (276)"},
                      FailingChimeCase{"CodeWithoutText", MciError{999}, std::nullopt,
                                       "Unknown error code."}),
    [](const ::testing::TestParamInfo<FailingChimeCase>& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- swell and fade

struct FadeCase {
  const char* label;
  bool deviceAnswersVolume;
};

class AppSoundsFade : public AppSounds, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(AppSoundsFade, SwellsToSixtyHoldsUntilThreeSecondsThenFadesAndStops) {
  // The expected volumes are the same in both cases, so the swell and fade must not depend on the
  // device reporting its volume.
  if (!GetParam().deviceAnswersVolume) os.Sound().FailCommand("status volume", kMciUnsupportedFunction);
  Start();
  PickSound("JingleBells");
  const platform::SoundId device = os.Sound().LastDevice();
  ASSERT_TRUE(os.Sound().IsOpen(device));
  // The sound is set to 0 before the first fade tick, so it begins in silence.
  ASSERT_EQ(VolumesSet(), std::vector<std::uint32_t>{0});
  EXPECT_TRUE(os.Sound().IsPlaying(device));
  EXPECT_TRUE(W().tFade.Enabled());

  // +10 per fade tick, up to 60 after 6 ticks.
  for (std::uint32_t tick = 1; tick <= 8; ++tick) {
    Advance(kFadeMs);
    EXPECT_EQ(VolumesSet().back(), std::min<std::uint32_t>(10 * tick, 60)) << "tick " << tick;
  }
  // Held until the position passes 3000 ms (the 100th tick sits on it).
  Advance(100 * kFadeMs - 8 * kFadeMs);
  // The opening 0 and six steps up make seven commands. The count shows that holding at 60 sends
  // no further volume commands.
  EXPECT_EQ(VolumesSet().size(), 7u);
  // Exactly 3000 ms does not start the fade. The first step down comes with the 101st tick, at
  // 3030 ms.
  EXPECT_EQ(os.Sound().PositionOf(device), 3000u);

  // Then -1 per tick; the 56th fade tick takes it below 5.
  Advance(55 * kFadeMs);
  // At 5 the device is still open, as closing needs a volume below 5. The next tick sets 4, then
  // stops and closes.
  ASSERT_TRUE(os.Sound().IsOpen(device));
  EXPECT_EQ(VolumesSet().back(), 5u);
  Advance(kFadeMs);
  EXPECT_FALSE(os.Sound().IsOpen(device));
  EXPECT_FALSE(W().tFade.Enabled());

  std::vector<std::uint32_t> expected{0, 10, 20, 30, 40, 50, 60};
  // 56 steps from 59 to 4, matching the 56 ticks after the hold. Stopping at 4 also keeps the
  // unsigned counter from wrapping.
  for (std::uint32_t volume = 59; volume >= 4; --volume) expected.push_back(volume);
  EXPECT_EQ(VolumesSet(), expected);
  const std::string id = std::to_string(device);
  EXPECT_EQ(SoundCommands({"open", "play", "stop", "close"}),
            (std::vector<std::string>{Open("JingleBells"), "play " + id, "stop " + id, "close " + id}));

  const std::size_t logged = os.Sound().Log().size();
  Advance(2000);
  EXPECT_EQ(os.Sound().Log().size(), logged);
}

INSTANTIATE_TEST_SUITE_P(Devices, AppSoundsFade,
                         ::testing::Values(FadeCase{"AnsweringVolumeQueries", true},
                                           FadeCase{"SilentOnVolumeQueries", false}),
                         [](const ::testing::TestParamInfo<FadeCase>& p) { return std::string(p.param.label); });

// The swell needs no position, but the fade waits for one beyond 3000 ms. Without an answer the
// sound stays open at 60 and the timer keeps running.
TEST_F(AppSounds, ADeviceSilentOnPositionQueriesSwellsAndNeverFades) {
  os.Sound().FailCommand("status position", kMciUnsupportedFunction);
  Start();
  PickSound("JingleBells");
  const platform::SoundId device = os.Sound().LastDevice();

  Advance(10000);  // past the sound's real fade start and its end

  EXPECT_EQ(VolumesSet(), (std::vector<std::uint32_t>{0, 10, 20, 30, 40, 50, 60}));
  EXPECT_TRUE(os.Sound().IsOpen(device));
  EXPECT_TRUE(W().tFade.Enabled());
}

struct SteadySoundCase {
  const char* label;
  std::string name;
};

// Swell and fade belong to the exact spelling "JingleBells". Any other name, even one differing
// only in case, plays at a fixed 700.
class AppSoundsSteady : public AppSounds, public ::testing::WithParamInterface<SteadySoundCase> {};

TEST_P(AppSoundsSteady, PlaysAtSevenHundredWithoutSwellOrFade) {
  const std::string& name = GetParam().name;
  if (name != "Carol") {
    // Windows treats the two spellings as one file name, so the first is removed before the other
    // is added.
    os.Files().Remove(os.SoundPath("JingleBells"));
    os.AddSound(name, kLongSoundMs);
  }
  Start();
  PickSound(name);
  const platform::SoundId device = os.Sound().LastDevice();
  ASSERT_TRUE(os.Sound().IsOpen(device));
  EXPECT_EQ(os.Sound().PathOf(device), os.SoundPath(name));
  // Taken after the pick, whose own volume command is expected. From here on, even a status query
  // would be a failure.
  const std::size_t afterPick = os.Sound().Log().size();

  Advance(5000);

  EXPECT_EQ(VolumesSet(), std::vector<std::uint32_t>{700});
  EXPECT_EQ(os.Sound().VolumeOf(device), 700u);
  EXPECT_TRUE(os.Sound().IsPlaying(device));
  EXPECT_EQ(os.Sound().PositionOf(device), 5000u);
  // Nothing swells or fades: the fade timer stopped at its first tick and
  // asked the device nothing.
  EXPECT_FALSE(W().tFade.Enabled());
  EXPECT_TRUE(SoundCommands({"status", "setaudio", "stop", "close"}, afterPick).empty());
}

INSTANTIATE_TEST_SUITE_P(Sounds, AppSoundsSteady,
                         ::testing::Values(SteadySoundCase{"AnotherSound", "Carol"},
                                           SteadySoundCase{"JingleBellsInOtherCase", "jinglebells"}),
                         [](const ::testing::TestParamInfo<SteadySoundCase>& p) { return std::string(p.param.label); });

// The position halts at 2000 ms and so never passes the 3000 ms that starts the fade, which is
// also the only way to the closing at the end of a fade.
TEST_F(AppSounds, AJingleBellsShorterThanThreeSecondsNeverFadesAndStaysOpen) {
  os.AddSound("JingleBells", 2000);
  Start();
  PickSound("JingleBells");
  const platform::SoundId device = os.Sound().LastDevice();

  Advance(10000);

  EXPECT_EQ(VolumesSet(), (std::vector<std::uint32_t>{0, 10, 20, 30, 40, 50, 60}));
  ASSERT_TRUE(os.Sound().IsOpen(device));
  EXPECT_FALSE(os.Sound().IsPlaying(device));
  EXPECT_EQ(os.Sound().PositionOf(device), 2000u);
  EXPECT_TRUE(W().tFade.Enabled());

  // Released by the next sound only.
  const std::size_t from = os.Sound().Log().size();
  PickSound("JingleBells");
  const std::string old = std::to_string(device);
  const std::string fresh = std::to_string(os.Sound().LastDevice());
  // The old device is closed before the new one opens, and volume 0 is set before play so that no
  // loud start is heard.
  EXPECT_EQ(SoundCommands({"open", "close", "play", "setaudio"}, from),
            (std::vector<std::string>{"close " + old, Open("JingleBells"), "setaudio " + fresh + " volume 0",
                                      "play " + fresh}));
  EXPECT_EQ(os.Sound().OpenDevices(), 1);
}

// ---------------------------------------------------------------- restarts and picks

TEST_F(AppSounds, EachPickAndChimeRestartsTheSoundFromItsBeginning) {
  StartAt(10, 59, 0);
  PickSound("Carol");
  const platform::SoundId first = os.Sound().LastDevice();
  Advance(10 * kRefreshMs);
  // The fade period plays no part for Carol, so time moves in refresh ticks. Ten here and four
  // later keep the recording below on the grid.
  ASSERT_EQ(os.Sound().PositionOf(first), 10u * kRefreshMs);

  std::size_t from = os.Sound().Log().size();
  PickSound("Carol");
  const platform::SoundId second = os.Sound().LastDevice();
  EXPECT_EQ(SoundCommands({"open", "close", "play", "setaudio"}, from),
            (std::vector<std::string>{"close " + std::to_string(first), Open("Carol"),
                                      "setaudio " + std::to_string(second) + " volume 700",
                                      "play " + std::to_string(second)}));
  EXPECT_EQ(os.Sound().PositionOf(second), 0u);

  // The chime at 11:00 cuts the sound off and starts it again.
  Advance(4 * kRefreshMs);
  from = os.Sound().Log().size();
  RunRecordingOpenings(60 * 1000);
  const platform::SoundId chime = os.Sound().LastDevice();
  EXPECT_EQ(
      SoundCommands({"open", "close", "play"}, from),
      (std::vector<std::string>{"close " + std::to_string(second), Open("Carol"), "play " + std::to_string(chime)}));
  EXPECT_EQ(os.Sound().OpenDevices(), 1);
}

TEST_F(AppSounds, PickingASoundSelectsPlaysAndRedrawsIt) {
  Start();
  const std::int64_t frames = os.Window().FrameCount();
  // A second on, so that a redraw has something new to show.
  os.Clock().MoveWallClock(1000);

  PickSound("Carol");

  EXPECT_EQ(W().sSoundName, "Carol");
  // One frame more without any time passing means that the pick itself redraws. The clock was
  // moved because an unchanged picture would not count as a new frame.
  EXPECT_EQ(os.Window().FrameCount(), frames + 1);  // at once, before any tick
  EXPECT_EQ(SoundCommands({"open", "play"}),
            (std::vector<std::string>{Open("Carol"), "play " + std::to_string(os.Sound().LastDevice())}));

  os.Tray().RightClick({500, 700});
  const std::string shown = TestMenus::StripAccessMarks(os.Menus().LastShownText());
  EXPECT_NE(shown.find("  (o) Carol\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("  JingleBells\n"), std::string::npos) << shown;

  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_EQ(RegistryText("sSoundName"), "Carol");
}

struct PickChoiceCase {
  const char* label;
  std::vector<std::vector<std::string>> menuChoices;
  // Whether the pick reaches the device. The selection and the redraw are expected either way.
  bool plays;
};

// Previews are held back by Never alone. With no item checked there are no chimes, yet a pick
// still plays.
class AppSoundsPickChoice : public AppSounds, public ::testing::WithParamInterface<PickChoiceCase> {};

TEST_P(AppSoundsPickChoice, APickPlaysItsPreviewUnlessNeverIsChecked) {
  const PickChoiceCase& c = GetParam();
  Start();
  PickSound("Carol");  // still playing when the next pick comes
  const platform::SoundId carol = os.Sound().LastDevice();
  for (const auto& path : c.menuChoices) ChooseFromTrayMenu(path);
  const std::int64_t frames = os.Window().FrameCount();
  const std::size_t from = os.Sound().Log().size();
  os.Clock().MoveWallClock(1000);

  PickSound("JingleBells");

  EXPECT_EQ(W().sSoundName, "JingleBells");
  EXPECT_EQ(os.Window().FrameCount(), frames + 1);
  if (c.plays) {
    EXPECT_EQ(SoundCommands({"close", "open"}, from),
              (std::vector<std::string>{"close " + std::to_string(carol), Open("JingleBells")}));
    EXPECT_TRUE(os.Sound().IsPlaying(os.Sound().LastDevice()));
  } else {
    EXPECT_EQ(os.Sound().Log().size(), from);
    // Neither choosing Never nor the silent pick cuts off a sound that is already playing.
    EXPECT_TRUE(os.Sound().IsPlaying(carol));
  }
}

INSTANTIATE_TEST_SUITE_P(Choices, AppSoundsPickChoice,
                         ::testing::Values(PickChoiceCase{"EveryHour", {}, true},
                                           PickChoiceCase{"EveryHalfHour", {{"Sounds", "Every Half Hour"}}, true},
                                           PickChoiceCase{"Never", {{"Sounds", "Never"}}, false},
                                           PickChoiceCase{"NoneChecked", {{"Sounds", "Every Hour"}}, true}),
                         [](const ::testing::TestParamInfo<PickChoiceCase>& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- names that are no file name

struct StoredNameCase {
  const char* label;
  std::string storedName;
  // Empty when the name must be turned down before the device is asked, so that no open line
  // appears in the log at all.
  std::optional<std::string> openedPath;  // what the device is asked to open, if anything
};

class AppSoundsStoredName : public AppSounds, public ::testing::WithParamInterface<StoredNameCase> {};

TEST_P(AppSoundsStoredName, FailsLikeAMissingFileAndIsReported) {
  const StoredNameCase& c = GetParam();
  StoreSoundName(c.storedName);
  StartAt(10, 59, 50);
  ASSERT_EQ(W().sSoundName, c.storedName);

  RunRecordingOpenings(20 * 1000);

  std::vector<std::string> expectedOpens;
  if (c.openedPath) expectedOpens.push_back("open " + *c.openedPath);
  EXPECT_EQ(SoundCommands({"open"}), expectedOpens);
  EXPECT_EQ(os.Sound().OpenDevices(), 0);
  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  EXPECT_EQ(os.Dialogs().Boxes()[0].text, kFileNotFoundText);
  EXPECT_EQ(os.Dialogs().Boxes()[0].icon, platform::BoxIcon::kStop);
  // The bad name is kept as it was stored, not replaced by a default, and the minute counts as
  // handled despite the failure.
  EXPECT_EQ(W().sSoundName, c.storedName);
  EXPECT_EQ(W().wLastMinute, 0);
}

// Names with a separator, a drive or ".." could lead out of the sounds folder. Windows reserves
// CON, NUL, COM3 and LPT1 in any letter case and also with an extension, so these spellings must
// be recognised too.
INSTANTIATE_TEST_SUITE_P(Names, AppSoundsStoredName,
                         ::testing::Values(StoredNameCase{"ParentFolder", R"(..\x)", std::nullopt},
                                           StoredNameCase{"DriveRelative", "C:evil", std::nullopt},
                                           StoredNameCase{"ForwardSlash", "sub/x", std::nullopt},
                                           StoredNameCase{"DotDot", "..", std::nullopt},
                                           StoredNameCase{"Console", "CON", std::nullopt},
                                           StoredNameCase{"NullWithExtension", "nul.mp3", std::nullopt},
                                           StoredNameCase{"SerialPort", "com3", std::nullopt},
                                           StoredNameCase{"Printer", "Lpt1", std::nullopt},
                                           StoredNameCase{"Empty", "", R"(C:\Program Files\Pinewick\sounds\.mp3)"}),
                         [](const ::testing::TestParamInfo<StoredNameCase>& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- the fade timer without a device

TEST_F(AppSounds, FadeTicksWithNoDeviceOpenDoNothing) {
  Start();
  PickSound("Carol");
  // The timer is on from Carol's pick and has not ticked yet. The failing pick then closes Carol,
  // leaving a running timer with no device behind it.
  ASSERT_TRUE(W().tFade.Enabled());
  os.Sound().FailOpen(os.SoundPath("JingleBells"), kMciDeviceNotReady);

  PickSound("JingleBells");
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{"The device is not ready."});
  ASSERT_EQ(W().sSoundName, "JingleBells");
  ASSERT_EQ(os.Sound().OpenDevices(), 0);
  const std::size_t from = os.Sound().Log().size();

  Advance(5000);

  EXPECT_EQ(os.Sound().Log().size(), from);
  EXPECT_EQ(MessageTexts().size(), 1u);
  EXPECT_FALSE(W().tFade.Enabled()) << "a fade timer with nothing to fade sleeps";

  // A later good opening swells from silence as usual.
  os.Sound().ClearFailures();
  PickSound("JingleBells");
  Advance(3 * kFadeMs);
  // The sleeping timer is started again by the new pick, and three ticks bring the volume from 0
  // to 30.
  EXPECT_EQ(VolumesSet(from), (std::vector<std::uint32_t>{0, 10, 20, 30}));
}

}  // namespace
}  // namespace pinewick::testing
