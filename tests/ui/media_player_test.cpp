/*
 * Drives a MediaPlayer against a simulated sound device and checks both the player's state and the
 * exact command strings the device logs. The fixture registers two sounds, passes the platform's
 * table to the Application and builds the player on it. Most tests open a file, clear the log,
 * act, and then compare the log, so that setup commands stay out of the expectation. Failures are
 * scripted by command name or by path, and playback moves on when a test advances the loop. Volume
 * goes through free functions that take the player.
 */
#include "ui/media_player.h"

#include <gtest/gtest.h>

#include "support/error_text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/platform.h"
#include "ui/application.h"
#include "ui/mpvolume.h"

namespace pinewick::ui {
namespace {

using Log = std::vector<std::string>;
using testing::kMciDeviceNotReady;
using testing::kMciFileNotFound;
using testing::kMciUnsupportedFunction;
using testing::TestSoundDevice;

constexpr std::uint32_t kBellsMs = 5000;
constexpr std::uint32_t kChimeMs = 2000;

using pinewick::testing::ErrorOf;

// Names parameterised cases after their `name` field.
struct CaseName {
  // Works for any case struct whose `name` converts to std::string. GoogleTest accepts only
  // letters, digits and underscores here, and the names must be unique within a suite.
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};

class MediaPlayerTest : public ::testing::Test {
 protected:
  MediaPlayerTest() {
    os.AddSound("JingleBells", kBellsMs);
    os.AddSound("Chime", kChimeMs);
    bells = os.SoundPath("JingleBells");
    chime = os.SoundPath("Chime");
  }

  TestSoundDevice& Sound() { return os.Sound(); }
  // A reference to the running log rather than a snapshot, so every later command shows up in it
  // too.
  const Log& Commands() { return os.Sound().Log(); }

  // Opens `path` and forgets the commands that took.
  void OpenQuietly(const std::string& path) {
    player->fileName = path;
    player->Open();
    Sound().ClearLog();
  }

  // Members are destroyed in reverse order: the player goes first and can still send its close
  // commands while the application and platform exist. Keep `player` declared after both.
  testing::TestPlatform os;
  Application app{os.Table()};
  std::unique_ptr<MediaPlayer> player = std::make_unique<MediaPlayer>(app);
  std::string bells;
  std::string chime;
};

TEST_F(MediaPlayerTest, OpenKeepsTheDeviceAndAsksItsLengthAndCapabilities) {
  player->fileName = bells;
  player->Open();

  // The open has to come first because it yields the device id, here 1, that the two queries are
  // addressed to.
  EXPECT_EQ(Commands(), (Log{"open " + bells, "status 1 length", "capability 1"}));
  EXPECT_TRUE(player->IsOpen());
  EXPECT_EQ(player->DeviceId(), 1u);
  EXPECT_EQ(player->Length(), kBellsMs);
}

TEST_F(MediaPlayerTest, OpenClosesThePreviousDeviceFirst) {
  OpenQuietly(bells);
  player->fileName = chime;
  player->Open();

  // The second open gets id 2 although device 1 is already closed, so ids are not reused.
  EXPECT_EQ(Commands(), (Log{"close 1", "open " + chime, "status 2 length", "capability 2"}));
  EXPECT_EQ(player->DeviceId(), 2u);
  EXPECT_EQ(player->Length(), kChimeMs);
  EXPECT_EQ(Sound().OpenDevices(), 1);
}

// `script` prepares the device for the path that will fail, and `text` is the whole message
// expected from Open.
struct OpenFailureCase {
  const char* name;
  std::function<void(TestSoundDevice&, const std::string& path)> script;
  const char* text;
};

class MediaPlayerOpenFailureTest : public MediaPlayerTest,
                                   public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(MediaPlayerOpenFailureTest, RaisesTheDeviceTextAndStaysClosed) {
  // Nothing registers this path up front, so a script that does nothing gets the plain
  // file-not-found error.
  const std::string missing = os.SoundPath("Missing");
  GetParam().script(Sound(), missing);
  // Opening a working file first gives the failing Open a device to close and state to reset.
  OpenQuietly(bells);

  player->fileName = missing;
  EXPECT_EQ(ErrorOf([&] { player->Open(); }), GetParam().text);

  // The previous sound has been closed all the same.
  EXPECT_EQ(Commands(), (Log{"close 1", "open " + missing}));
  // None of the values of the earlier sound may survive: the id drops from 1 to 0 and the length
  // from 5000 to 0.
  EXPECT_FALSE(player->IsOpen());
  EXPECT_EQ(player->DeviceId(), 0u);
  EXPECT_EQ(player->Length(), 0u);
  EXPECT_EQ(Sound().OpenDevices(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaPlayerOpenFailureTest,
    ::testing::Values(
        OpenFailureCase{"UnknownFile", [](TestSoundDevice&, const std::string&) {},
                        "The specified file cannot be found. Make sure the path and filename are correct."},
        OpenFailureCase{"TextOfTheCode",
                        [](TestSoundDevice& sound, const std::string& path) {
                          // The file is registered so that the error can only come from the code
                          // forced on the next line, not from a missing file.
                          sound.AddFile(path, 1000);
                          sound.FailOpen(path, 263);
                          sound.SetErrorText(263, "The specified device is not open or is not recognized by MCI.");
                        },
                        "The specified device is not open or is not recognized by MCI."},
        OpenFailureCase{"CodeWithoutText",
                        [](TestSoundDevice& sound, const std::string& path) {
                          sound.AddFile(path, 1000);
                          // No text is set for this code, which makes the player fall back to its
                          // fixed message.
                          sound.FailOpen(path, 0xBEEF);
                        },
                        "Unknown error code"}),
    CaseName());

struct PlayCase {
  const char* name;
  std::uint32_t lengthMs;
  // Brings the opened player into the wanted state; the commands this takes are cleared before the
  // Play under test.
  std::function<void(MediaPlayer&, testing::TestEventLoop&)> before;
  bool seeks;
  std::uint32_t positionAfterMs;  // 300 ms after Play
};

class MediaPlayerPlayTest : public MediaPlayerTest, public ::testing::WithParamInterface<PlayCase> {};

// Play asks for the position first and seeks to the start only if it equals the length, then
// plays. Without the rewind, a finished sound would have nothing left to play.
TEST_P(MediaPlayerPlayTest, RewindsOnlyWhenThePositionIsAtTheEnd) {
  const std::string path = os.SoundPath("Case");
  os.AddSound("Case", GetParam().lengthMs);
  player->fileName = path;
  player->Open();
  GetParam().before(*player, os.Loop());
  Sound().ClearLog();

  player->Play();

  Log expected{"status 1 position"};
  if (GetParam().seeks) expected.push_back("seek 1 to start");
  expected.push_back("play 1");
  EXPECT_EQ(Commands(), expected);
  // The position tells a resume from a restart: stopped at 2000, the sound is at 2300 after 300
  // ms, while a rewound one is at 300.
  os.Loop().Advance(300);
  EXPECT_EQ(player->Position(), GetParam().positionAfterMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaPlayerPlayTest,
    ::testing::Values(
        PlayCase{"FreshlyOpened", 5000, [](MediaPlayer&, testing::TestEventLoop&) {}, false, 300},
        PlayCase{"StoppedHalfway",
                 5000,
                 [](MediaPlayer& p, testing::TestEventLoop& loop) {
                   p.Play();
                   loop.Advance(2000);
                   p.Stop();
                 },
                 false, 2300},
        PlayCase{"PlayedToTheEnd",
                 5000,
                 [](MediaPlayer& p, testing::TestEventLoop& loop) {
                   p.Play();
                   // Running 2000 ms past the end leaves the position at 5000, equal to the
                   // length, so the next Play rewinds.
                   loop.Advance(7000);
                 },
                 true, 300},
        PlayCase{"OneMillisecondShortOfTheEnd",
                 5000,
                 [](MediaPlayer& p, testing::TestEventLoop& loop) {
                   p.Play();
                   // At 4999 of 5000 the sound is not yet at its end, so there is no seek. The
                   // remaining millisecond is played and the position then stays at 5000.
                   loop.Advance(4999);
                 },
                 false, 5000},
        // A silent file is always at its end.
        PlayCase{"EmptyFile", 0, [](MediaPlayer&, testing::TestEventLoop&) {}, true, 0}),
    CaseName());

TEST_F(MediaPlayerTest, PlayAndStopWithoutADeviceRaiseAndSendNothing) {
  const std::function<void(MediaPlayer&)> operations[] = {[](MediaPlayer& p) { p.Play(); },
                                                          [](MediaPlayer& p) { p.Stop(); }};
  // Both rounds share one player, so the second operation starts from the closed state that the
  // first round leaves behind.
  for (const auto& operation : operations) {
    EXPECT_EQ(ErrorOf([&] { operation(*player); }), "No MCI device open");  // never opened

    player->fileName = os.SoundPath("Missing");
    EXPECT_NE(ErrorOf([&] { player->Open(); }), "");
    Sound().ClearLog();
    EXPECT_EQ(ErrorOf([&] { operation(*player); }), "No MCI device open");  // opening failed

    OpenQuietly(bells);
    player->Close();
    Sound().ClearLog();
    EXPECT_EQ(ErrorOf([&] { operation(*player); }), "No MCI device open");  // closed again
    EXPECT_EQ(Commands(), Log{});
  }
}

TEST_F(MediaPlayerTest, DeviceFailuresOfPlayAndStopGoUnreported) {
  OpenQuietly(bells);
  // A scripted failure does not keep a command out of the log, which is how the test can show that
  // both were sent.
  Sound().FailCommand("play", kMciDeviceNotReady);
  Sound().FailCommand("stop", kMciDeviceNotReady);

  // ErrorOf gives an empty text when nothing was raised. Contrast this with the missing device
  // above, which does raise.
  EXPECT_EQ(ErrorOf([&] { player->Play(); }), "");
  EXPECT_EQ(ErrorOf([&] { player->Stop(); }), "");
  EXPECT_EQ(Commands(), (Log{"status 1 position", "play 1", "stop 1"}));
  EXPECT_TRUE(player->IsOpen());
}

TEST_F(MediaPlayerTest, StopFreezesThePosition) {
  OpenQuietly(bells);
  player->Play();
  os.Loop().Advance(1200);
  Sound().ClearLog();

  player->Stop();
  os.Loop().Advance(1000);

  // The log is compared before Position is called, because that call sends a status query of its
  // own.
  EXPECT_EQ(Commands(), Log{"stop 1"});
  EXPECT_EQ(player->Position(), 1200u);
  EXPECT_FALSE(Sound().IsPlaying(1));
}

TEST_F(MediaPlayerTest, CloseSendsNothingWhenNoDeviceIsOpen) {
  player->Close();
  EXPECT_EQ(Commands(), Log{});

  OpenQuietly(bells);
  player->Close();
  player->Close();
  // One close for two calls: the first Close clears the id, and the second finds nothing to close.
  EXPECT_EQ(Commands(), Log{"close 1"});
  EXPECT_FALSE(player->IsOpen());
  EXPECT_EQ(player->Length(), 0u);
  EXPECT_EQ(Sound().OpenDevices(), 0);
}

// The player drops its id and length only once the device accepts the close. Forgetting them
// earlier would leave an open device that nobody could stop or close again.
TEST_F(MediaPlayerTest, ACloseTheDeviceRefusesLeavesItOpen) {
  OpenQuietly(bells);
  player->Play();
  Sound().FailCommand("close", kMciDeviceNotReady);

  EXPECT_EQ(ErrorOf([&] { player->Close(); }), "");
  EXPECT_TRUE(player->IsOpen());
  EXPECT_EQ(player->DeviceId(), 1u);
  EXPECT_EQ(player->Length(), kBellsMs);
  // Stop would raise "No MCI device open" here if the id had been dropped.
  EXPECT_EQ(ErrorOf([&] { player->Stop(); }), "");  // still usable

  Sound().ClearFailures();
  player->Close();
  EXPECT_FALSE(player->IsOpen());
  EXPECT_EQ(Sound().OpenDevices(), 0);
}

// Opening another file moves the player on to device 2, but it must still remember device 1, whose
// close was refused, and try again on destruction.
TEST_F(MediaPlayerTest, ADeviceThatRefusedToCloseIsReleasedWithThePlayer) {
  OpenQuietly(bells);
  Sound().FailCommand("close", kMciDeviceNotReady);
  player->fileName = chime;
  player->Open();  // the new file plays although the old device stays open
  EXPECT_EQ(player->DeviceId(), 2u);
  EXPECT_EQ(Sound().OpenDevices(), 2);

  // With the failure lifted the retry can succeed; the log then shows the current device closed
  // before the leftover one.
  Sound().ClearFailures();
  Sound().ClearLog();
  player.reset();

  EXPECT_EQ(Commands(), (Log{"close 2", "close 1"}));
  EXPECT_EQ(Sound().OpenDevices(), 0);
}

TEST_F(MediaPlayerTest, PositionFollowsVirtualTimeUpToTheLength) {
  OpenQuietly(bells);
  player->Play();

  const struct {
    std::int64_t advanceMs;
    std::uint32_t position;
  } steps[] = {{0, 0}, {30, 30}, {2970, 3000}, {1999, 4999}, {1, kBellsMs}, {10000, kBellsMs}};
  for (const auto& step : steps) {
    os.Loop().Advance(step.advanceMs);
    EXPECT_EQ(player->Position(), step.position) << "after " << os.Loop().ElapsedMs() << " ms";
  }
}

TEST_F(MediaPlayerTest, UnansweredQueriesReportZero) {
  // The length is queried during Open, so this failure has to be scripted before the file is
  // opened.
  Sound().FailCommand("status length", kMciUnsupportedFunction);
  Sound().FailCommand("status position", kMciUnsupportedFunction);
  OpenQuietly(bells);
  player->Play();
  os.Loop().Advance(1500);

  EXPECT_EQ(player->Length(), 0u);
  EXPECT_EQ(player->Position(), 0u);
  EXPECT_EQ(Sound().PositionOf(1), 1500u);  // the device plays on regardless
}

TEST_F(MediaPlayerTest, PositionWithoutADeviceIsZeroAndSendsNothing) {
  EXPECT_EQ(player->Position(), 0u);
  EXPECT_EQ(Commands(), Log{});
}

TEST_F(MediaPlayerTest, DestructionClosesTheOpenDevice) {
  OpenQuietly(bells);
  player->Play();
  Sound().ClearLog();
  player.reset();
  EXPECT_EQ(Commands(), Log{"close 1"});
  EXPECT_EQ(Sound().OpenDevices(), 0);
}

TEST_F(MediaPlayerTest, DestructionOfAClosedPlayerSendsNothing) {
  OpenQuietly(bells);
  player->Close();
  Sound().ClearLog();
  player.reset();
  EXPECT_EQ(Commands(), Log{});
}

// --- volume

TEST_F(MediaPlayerTest, SetVolumeGoesToTheOpenDevice) {
  OpenQuietly(chime);
  MediaSetVolume(*player, 700);
  EXPECT_EQ(MediaGetVolume(*player), 700);
  // Reading the volume asks the device each time rather than returning the value just set.
  EXPECT_EQ(Commands(), (Log{"setaudio 1 volume 700", "status 1 volume"}));
  EXPECT_EQ(Sound().VolumeOf(1), 700u);
}

// The two flags make the device refuse the set command and the volume query independently;
// `reported` is what MediaGetVolume must then return.
struct VolumeCase {
  const char* name;
  bool setRefused;
  bool queryUnanswered;
  std::int32_t reported;
};

class MediaVolumeTest : public MediaPlayerTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(MediaVolumeTest, QueryReportsTheDeviceElseTheLastVolumeSet) {
  if (GetParam().setRefused) Sound().FailCommand("setaudio", kMciUnsupportedFunction);
  if (GetParam().queryUnanswered) Sound().FailCommand("status volume", kMciUnsupportedFunction);
  OpenQuietly(bells);

  // Three different values show that the last one, 60, is remembered, even when the device refuses
  // it. If the query is answered after refused sets, the device still reports its untouched 1000.
  MediaSetVolume(*player, 0);
  MediaSetVolume(*player, 10);
  MediaSetVolume(*player, 60);

  EXPECT_EQ(MediaGetVolume(*player), GetParam().reported);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MediaVolumeTest,
    ::testing::Values(VolumeCase{"Answered", false, false, 60},
                      // The device's own answer wins over what was asked of it.
                      VolumeCase{"SetRefusedQueryAnswered", true, false, 1000},
                      VolumeCase{"QueryUnanswered", false, true, 60},
                      VolumeCase{"NeitherAnswered", true, true, 60}),
    CaseName());

TEST_F(MediaPlayerTest, FadeStepsWorkOnADeviceThatDoesNotReportItsVolume) {
  Sound().FailCommand("status volume", kMciUnsupportedFunction);
  OpenQuietly(bells);
  MediaSetVolume(*player, 6);

  int steps = 0;
  // Goes from 6 to 5 to 4 and ends there, after two steps. The bound of 10 keeps the test from
  // hanging if the reported volume never falls.
  while (MediaGetVolume(*player) >= 5 && steps < 10) {
    MediaSetVolume(*player, MediaGetVolume(*player) - 1);
    ++steps;
  }

  EXPECT_EQ(steps, 2);
  EXPECT_EQ(Sound().VolumeOf(1), 4u);
}

TEST_F(MediaPlayerTest, VolumeWithoutADeviceSendsNothingAndReportsTheLastVolumeSet) {
  EXPECT_EQ(MediaGetVolume(*player), kFullVolume);  // nothing set yet

  OpenQuietly(bells);
  MediaSetVolume(*player, 37);
  player->Close();
  Sound().ClearLog();

  MediaSetVolume(*player, 900);
  // The 900 was set with no device open and is dropped entirely, so the 37 from before the close
  // is still the last volume.
  EXPECT_EQ(MediaGetVolume(*player), 37);
  EXPECT_EQ(Commands(), Log{});
}

TEST_F(MediaPlayerTest, NegativeVolumeReachesTheDeviceBitForBit) {
  OpenQuietly(bells);
  MediaSetVolume(*player, -1);
  // The signed -1 is sent as the unsigned 32-bit value with the same bits, 4294967295, and reading
  // it back restores -1.
  EXPECT_EQ(Commands(), Log{"setaudio 1 volume 4294967295"});
  EXPECT_EQ(MediaGetVolume(*player), -1);
}

}  // namespace
}  // namespace pinewick::ui
