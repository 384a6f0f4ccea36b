/*
 * Exercises QtSoundDevice by opening and playing MP3s cut from the shipped bell or taken from the
 * assets, and checks what it reports against lengths counted from the files' own frames. The
 * fixture writes a file into a scratch folder, opens it for a SoundId, and passes that id to Play,
 * Stop, SeekToStart, SetVolume, Status and Close. Playing needs the event loop, so tests wait by
 * pumping events rather than sleeping. Further tests stall a player's thread on purpose, check the
 * failure codes and their texts, and run ui::MediaPlayer over the device.
 */
#include "platform/qt/sound_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/qt/files.h"
#include "platform/qt/watched_thread.h"
#include "qt/qt_application.h"
#include "settings_file/scratch_folder.h"
#include "support/error_text.h"
#include "support/mp3_frames.h"
#include "support/platform.h"
#include "support/read_file.h"
#include "ui/application.h"
#include "ui/media_player.h"
#include "ui/mpvolume.h"

// Real Qt Multimedia over GStreamer, decoding real MP3s. This machine has no
// sound server: the sounds play into GStreamer's null output, at their pace.

namespace pinewick::qt {
namespace {

using platform::SoundId;
using platform::SoundStatusItem;
using testing::PumpFor;
using testing::PumpUntil;

// The folder is compiled in, so the tests find the sounds whatever directory they are run from.
const std::string kAssets = PINEWICK_ASSETS_DIR;
const std::string kSounds = kAssets + "/sounds";
// The shipped bell's first frames: about 0.6 s, long enough to watch it play.
constexpr long kShortFrames = 23;
// An Outcome holds a Failure or nothing, so comparing with kDone tests for success and prints the
// failure when there is one.
const platform::Outcome kDone = std::nullopt;

// Cut afresh from the shipped bell at every call. The result has no summary frame, so LengthOf can
// count its frames as pure sound; ShortMp3 puts a summary in front for the files that are written.
std::vector<std::uint8_t> ShortFrames() {
  return pinewick::testing::FirstMp3Frames(pinewick::testing::ReadFileBytes(kSounds + "/SoftBell.mp3"), kShortFrames);
}

// With a summary frame, as an encoder writes the file.
std::vector<std::uint8_t> ShortMp3() { return pinewick::testing::WithSummaryFrame(ShortFrames()); }

// What bare frames hold, in ms.
double LengthOf(const std::vector<std::uint8_t>& frames) {
  // Seconds to milliseconds, the unit in which the device reports length and position.
  return pinewick::testing::ScanMp3(frames).Seconds() * 1000.0;
}

// A plain TEST on purpose: the fixture below would create the application whose absence is tested
// here.
TEST(QtSoundDeviceNoApplicationTest, WithoutAQtApplicationThereIsNoDevice) {
  EXPECT_THROW(QtSoundDevice(), Error);
}

// Holds the device under test with the application it needs, a scratch folder for its files, and
// helpers that record a failure themselves, so that a test can use a sound's id or status in one
// expression.
class QtSoundDeviceTest : public ::testing::Test {
 protected:
  // The short MP3 under `name` (folders made, "\\" taken as "/"); its path.
  std::string WriteShort(const std::string& name) {
    // The bytes go into a string by iterator pair, which keeps the zero bytes an MP3 may contain.
    const std::vector<std::uint8_t> mp3 = ShortMp3();
    return Write(name, std::string(mp3.begin(), mp3.end()));
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    // Only the file on disk gets the system's separators. The returned path keeps the name as
    // given, so a name with a backslash reaches Open unchanged and the device has to translate it.
    WriteWholeFile(folder_ / SystemPath(name), bytes);
    return folder_ / name;
  }

  SoundId OpenOrFail(const std::string& path) {
    const platform::Result<SoundId> sound = sound_.Open(path);
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. The
    // caller gets 0 after a failure and stops with ASSERT_NE(sound, 0u).
    EXPECT_TRUE(sound.Ok()) << path << ": " << sound.Error().text;
    return sound ? *sound : 0;
  }

  std::uint32_t StatusOf(SoundId sound, SoundStatusItem item) {
    const platform::Result<std::uint32_t> value = sound_.Status(sound, item);
    EXPECT_TRUE(value.Ok()) << value.Error().text;
    // By now the failure is recorded; the number only gives the caller something to go on with,
    // and is far from any length, position or volume expected here.
    return value ? *value : 0xdeadbeef;
  }
  std::uint32_t Position(SoundId sound) { return StatusOf(sound, SoundStatusItem::kPosition); }

  // Pumps until the sound has moved past `ms`; whether it did within `within` ms.
  bool PlaysPast(SoundId sound, std::uint32_t ms, int within = 2000) {
    // The position is asked again on every round of the event loop, so the wait ends as soon as
    // the sound is far enough and `within` is only the upper limit.
    return PumpUntil([&] { return Position(sound) > ms; }, within);
  }

  // The order of these members matters: the device's constructor throws without a Qt application,
  // so application_ is built first, and being destroyed in reverse order it also outlives sound_.
  // The scratch folder outlives the device too.
  testing::TestApplication application_;
  ScratchFolder folder_;
  QtSoundDevice sound_;
  const double shortMs_ = LengthOf(ShortFrames());
};

// Follows one sound through its whole life: length known at once, position rising while it plays,
// standing at the end, then rewound, played again and closed.
TEST_F(QtSoundDeviceTest, AnMp3PlaysToItsEndAtItsOwnPace) {
  const SoundId sound = OpenOrFail(WriteShort("Chime.mp3"));
  ASSERT_NE(sound, 0u);
  EXPECT_EQ(sound_.OpenSoundCount(), 1);
  const std::uint32_t length = StatusOf(sound, SoundStatusItem::kLength);
  // shortMs_ counts whole frames, and the decoder's figure may differ a little from that; 30 ms is
  // a twentieth of the 0.6 s sound.
  EXPECT_NEAR(length, shortMs_, 30.0) << "known when Open returns";
  EXPECT_EQ(Position(sound), 0u);
  EXPECT_EQ(sound_.QueryCapabilities(sound), kDone);

  // Started before Play, so the time measured includes the start-up and can only be longer than
  // the sound itself took.
  QElapsedTimer sincePlay;
  sincePlay.start();
  ASSERT_EQ(sound_.Play(sound), kDone);
  ASSERT_TRUE(PlaysPast(sound, 0));
  const std::uint32_t early = Position(sound);
  // 150 ms is enough for the position to move and well short of the 600 ms or so that the sound
  // lasts, so `later` must lie between `early` and the end.
  PumpFor(150);
  const std::uint32_t later = Position(sound);
  EXPECT_GT(later, early);
  EXPECT_LT(later, length);

  // Exact equality: at the end the position must be the very length that Open made known, since
  // callers recognise the end by comparing the two.
  ASSERT_TRUE(PumpUntil([&] { return Position(sound) == length; }, 3000)) << "stopped at " << Position(sound);
  // Into the null output at the real pace, not as fast as it decodes.
  EXPECT_GE(sincePlay.elapsed(), length - 100);
  PumpFor(100);
  EXPECT_EQ(Position(sound), length) << "an ended sound stands at its end";

  // The sound has ended by itself here, without a Stop; rewinding must work from that state and
  // leave it ready to play.
  ASSERT_EQ(sound_.SeekToStart(sound), kDone);
  EXPECT_EQ(Position(sound), 0u);
  ASSERT_EQ(sound_.Play(sound), kDone);
  EXPECT_TRUE(PlaysPast(sound, 50)) << "played again from the start";
  EXPECT_EQ(sound_.Close(sound), kDone);
  EXPECT_EQ(sound_.OpenSoundCount(), 0);
}

// Stop and SeekToStart both halt the sound and differ in the place they leave it: Stop where it
// was, SeekToStart at 0. The pumping after each would let a sound that was still running give
// itself away.
TEST_F(QtSoundDeviceTest, StopKeepsThePlaceAndSeekToStartStopsThere) {
  const SoundId sound = OpenOrFail(WriteShort("Chime.mp3"));
  ASSERT_NE(sound, 0u);
  ASSERT_EQ(sound_.Play(sound), kDone);
  ASSERT_TRUE(PlaysPast(sound, 100));
  ASSERT_EQ(sound_.Stop(sound), kDone);
  const std::uint32_t stopped = Position(sound);
  EXPECT_GT(stopped, 0u) << "Stop rewound";
  PumpFor(200);
  EXPECT_EQ(Position(sound), stopped) << "still playing after Stop";
  EXPECT_EQ(sound_.Stop(sound), kDone) << "stopping a stopped sound";

  ASSERT_EQ(sound_.Play(sound), kDone);
  // Only 50 ms beyond the stopped place, because the file is short: stopped a little after 100 ms,
  // it has to pass a little more than 150 of its 600.
  EXPECT_TRUE(PlaysPast(sound, stopped + 50)) << "Play goes on from where Stop left it";
  ASSERT_EQ(sound_.SeekToStart(sound), kDone);
  EXPECT_EQ(Position(sound), 0u);
  PumpFor(200);
  EXPECT_EQ(Position(sound), 0u) << "still playing after SeekToStart";
}

TEST_F(QtSoundDeviceTest, VolumeIsSetAndReportedOnTheScaleOfAThousand) {
  const SoundId sound = OpenOrFail(WriteShort("Chime.mp3"));
  ASSERT_NE(sound, 0u);
  EXPECT_EQ(StatusOf(sound, SoundStatusItem::kVolume), 1000u) << "a fresh sound is at full volume";
  // Each value must come back exactly, so any conversion inside the device has to survive the
  // round trip; 1 and 999, next to the ends, would show a rounding to 0 or 1000.
  for (const std::uint32_t volume : {0u, 1u, 10u, 60u, 333u, 700u, 999u, 1000u}) {
    EXPECT_EQ(sound_.SetVolume(sound, volume), kDone) << volume;
    EXPECT_EQ(StatusOf(sound, SoundStatusItem::kVolume), volume);
  }
  // A value unlike both the default 1000 and the last one set, so that the refusals below can be
  // seen to leave it alone.
  ASSERT_EQ(sound_.SetVolume(sound, 700), kDone);
  // 0xffffffff: the program's -1, passed bit for bit.
  for (const std::uint32_t volume : {1001u, 0xffffffffu}) {
    // 1001 is the first value past the range. Both are refused outright, not clamped to 1000.
    EXPECT_EQ(sound_.SetVolume(sound, volume), QtSoundFailure(kSoundVolumeOutOfRange)) << volume;
    EXPECT_EQ(StatusOf(sound, SoundStatusItem::kVolume), 700u) << "a refused volume changed it";
  }
}

// The program joins its paths with "\\"; names are bytes, UTF-8 here.
TEST_F(QtSoundDeviceTest, OpensAnyPathTheProgramGivesWithItsLength) {
  // The literal is split after \xb6 because a hex escape takes every hex digit that follows, and
  // the c of "ckchen" is one. The backslash name lands in a folder on disk but is opened as
  // spelled here.
  for (const std::string name : {"Chime.mp3", "sounds\\Chime.mp3", "Gl\xc3\xb6" "ckchen Nr. 2.mp3", "CHIME.MP3"}) {
    SCOPED_TRACE(name);
    const SoundId sound = OpenOrFail(WriteShort(name));
    ASSERT_NE(sound, 0u);
    EXPECT_NEAR(StatusOf(sound, SoundStatusItem::kLength), shortMs_, 30.0);
    EXPECT_EQ(sound_.Close(sound), kDone);
  }
}

// The shipped files begin with an encoder's summary frame, from which the
// decoder knows their length at once.
TEST_F(QtSoundDeviceTest, TheShippedSoundsOpenWithTheirLength) {
  for (const char* name : {"JingleBells", "SoftBell", "Westminster"}) {
    SCOPED_TRACE(name);
    const std::string path = kSounds + "/" + name + ".mp3";
    // The expected length comes from the file's own frames, so a replaced sound needs no new
    // number here.
    const double fileMs = pinewick::testing::ScanMp3(pinewick::testing::ReadFileBytes(path)).Seconds() * 1000.0;
    const SoundId sound = OpenOrFail(path);
    ASSERT_NE(sound, 0u);
    // The decoder trims the encoder's padding; the frames count it.
    EXPECT_NEAR(StatusOf(sound, SoundStatusItem::kLength), fileMs, 100.0);
    EXPECT_EQ(sound_.Close(sound), kDone);
  }
}

// Without the summary frame GStreamer often has no length when the file has
// loaded, and now and then ends the sound as soon as it starts; a few rounds
// show both.
TEST_F(QtSoundDeviceTest, AnMp3WithoutItsSummaryFrameHasItsLengthAndPlays) {
  // The longest wait for a missing length is not the point; a ten-second sound is used so that one
  // that jumps to its end stands far from one that has just started.
  const std::vector<std::uint8_t> jingle = pinewick::testing::ReadFileBytes(kSounds + "/JingleBells.mp3");
  // Every frame but the summary: about ten seconds.
  const std::vector<std::uint8_t> bare =
      pinewick::testing::FirstMp3Frames(jingle, pinewick::testing::ScanMp3(jingle).frames - 1);
  const std::string path = Write("Bare.mp3", std::string(bare.begin(), bare.end()));
  // Each round opens, plays and closes the same file anew, since neither effect shows every time.
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const SoundId sound = OpenOrFail(path);
    ASSERT_NE(sound, 0u);
    // Only 2 ms of slack, against 100 for the shipped files: without the summary frame the decoder
    // has no padding figures to trim by, so the sound lasts as long as its frames.
    EXPECT_NEAR(StatusOf(sound, SoundStatusItem::kLength), LengthOf(bare), 2.0);
    ASSERT_EQ(sound_.Play(sound), kDone);
    EXPECT_TRUE(PlaysPast(sound, 100)) << "at " << Position(sound);
    // An ended sound reports its full length, here about 10000, while one just past 100 ms is
    // nowhere near 2000; passing 100 alone would not tell the two apart.
    EXPECT_LT(Position(sound), 2000u) << "ran to its end at once";
    EXPECT_EQ(sound_.Close(sound), kDone);
  }
}

// Three sounds are open together, two playing and one left alone, to show that place, volume and
// closing belong to one id and do not reach the others.
TEST_F(QtSoundDeviceTest, SoundsOpenAtOnceHaveTheirOwnIdsAndPlaces) {
  const SoundId first = OpenOrFail(WriteShort("First.mp3"));
  const SoundId second = OpenOrFail(WriteShort("Second.mp3"));
  const SoundId bell = OpenOrFail(kSounds + "/SoftBell.mp3");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  ASSERT_NE(bell, 0u);
  // A set drops duplicates, so three entries mean three different ids.
  EXPECT_EQ((std::set<SoundId>{first, second, bell}).size(), 3u);
  EXPECT_EQ(sound_.OpenSoundCount(), 3);
  // The bell is the whole shipped file and First.mp3 only its opening frames, so equal lengths
  // would mean a mixed-up status.
  EXPECT_GT(StatusOf(bell, SoundStatusItem::kLength), StatusOf(first, SoundStatusItem::kLength));

  ASSERT_EQ(sound_.SetVolume(second, 250), kDone);
  ASSERT_EQ(sound_.Play(first), kDone);
  ASSERT_EQ(sound_.Play(second), kDone);
  EXPECT_TRUE(PlaysPast(first, 100));
  EXPECT_TRUE(PlaysPast(second, 100));
  EXPECT_EQ(Position(bell), 0u) << "a sound not played moved";
  EXPECT_EQ(StatusOf(first, SoundStatusItem::kVolume), 1000u) << "another sound's volume";

  ASSERT_EQ(sound_.Close(first), kDone);
  EXPECT_EQ(StatusOf(second, SoundStatusItem::kVolume), 250u);
  // Runs after the first sound was closed, so it also shows that closing one does not stop
  // another.
  EXPECT_TRUE(PumpUntil([&] { return Position(second) == StatusOf(second, SoundStatusItem::kLength); }, 3000))
      << "the other sound plays on to its end";
  const SoundId again = OpenOrFail(WriteShort("Again.mp3"));
  // Ids are not reused at once: a caller still holding the closed id must get a refusal, not
  // another sound's status.
  EXPECT_NE(again, first) << "an id given again while its old sound may still be asked about";
  // Four opened and one closed leaves three.
  EXPECT_EQ(sound_.OpenSoundCount(), 3);
}

// Tries three ids that name no open sound: one closed, 0, and one far above the ids handed out. A
// second sound stays open throughout, so that a call reaching the wrong sound would be noticed.
TEST_F(QtSoundDeviceTest, AnIdOfNoOpenSoundIsRefusedByEveryCall) {
  const SoundId closed = OpenOrFail(WriteShort("Chime.mp3"));
  ASSERT_NE(closed, 0u);
  ASSERT_EQ(sound_.Close(closed), kDone);
  const SoundId kept = OpenOrFail(WriteShort("Kept.mp3"));
  ASSERT_NE(kept, 0u);

  const platform::Failure noSuchId = QtSoundFailure(kSoundNoSuchId);
  for (const SoundId id : {closed, SoundId{0}, kept + 1000}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(sound_.Play(id), noSuchId);
    EXPECT_EQ(sound_.Stop(id), noSuchId);
    EXPECT_EQ(sound_.SeekToStart(id), noSuchId);
    EXPECT_EQ(sound_.SetVolume(id, 500), noSuchId);
    EXPECT_EQ(sound_.QueryCapabilities(id), noSuchId);
    for (const auto item : {SoundStatusItem::kLength, SoundStatusItem::kPosition, SoundStatusItem::kVolume}) {
      const platform::Result<std::uint32_t> status = sound_.Status(id, item);
      // ASSERT, because the next line reads the error, which is there only if the call failed.
      ASSERT_FALSE(status.Ok()) << static_cast<int>(item);
      EXPECT_EQ(status.Error(), noSuchId);
    }
    EXPECT_EQ(sound_.Close(id), noSuchId);
  }
  // Still one, so none of the refused Close calls closed the open sound.
  EXPECT_EQ(sound_.OpenSoundCount(), 1);
  EXPECT_EQ(StatusOf(kept, SoundStatusItem::kVolume), 1000u) << "the open sound was touched";
}

// Walks a table of paths, each of which Open must refuse with a given code, and finally checks
// that none of the refusals left a sound open.
TEST_F(QtSoundDeviceTest, FilesThatCannotPlayFailWithTheirOwnCode) {
  const std::vector<std::uint8_t> mp3 = ShortMp3();
  const std::string whole(mp3.begin(), mp3.end());
  std::filesystem::create_directories(folder_ / "Folder.mp3");
  // Written first and only then stripped of its modes, as a file of mode 0 could not be written by
  // an ordinary user.
  const std::string locked = WriteShort("Locked.mp3");
  ::chmod(locked.c_str(), 0);
  const std::string pipe = folder_ / "Pipe.mp3";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  const std::vector<std::uint8_t> star = pinewick::testing::ReadFileBytes(kAssets + "/star.png");
  // One path with the refusal expected for it.
  struct Case {
    const char* label;
    std::string path;
    std::uint32_t code;
    std::string detail;  // the exact words after the code's text, or "?" for the decoder's own
    bool rootToo;        // root reads whatever the modes say
  };
  // Building the table also writes the files it names. The garbage passes its length, 13, because
  // the text has a zero byte after its tenth character and would otherwise end there; the
  // scrambled sound is the good file's bytes in reverse.
  const Case cases[] = {
      {"missing file", folder_ / "Missing.mp3", kSoundFileNotFound, "", true},
      {"missing folder on the way", folder_ / "gone\\Chime.mp3", kSoundFileNotFound, "", true},
      {"a file where a folder should be", WriteShort("File.mp3") + "/Chime.mp3", kSoundFileNotFound, "", true},
      {"a folder", folder_ / "Folder.mp3", kSoundFileUnreadable, "Is a directory", true},
      {"no permission", locked, kSoundFileUnreadable, "Permission denied", false},
      // Opened, it would wait for a writer, and the program with it.
      {"a pipe", pipe, kSoundFileUnreadable, "not a regular file", true},
      {"a picture", Write("Star.mp3", std::string(star.begin(), star.end())), kSoundCannotDecode, "no sound in it",
       true},
      {"empty", Write("Empty.mp3", ""), kSoundCannotDecode, "?", true},
      {"text", Write("Text.mp3", "Ding dong, merrily on high\n"), kSoundCannotDecode, "?", true},
      {"garbage", Write("Garbage.mp3", std::string("not an mp3\0\xff\x13", 13)), kSoundCannotDecode, "?", true},
      {"the sound's bytes scrambled", Write("Scrambled.mp3", std::string(whole.rbegin(), whole.rend())),
       kSoundCannotDecode, "?", true},
  };
  for (const Case& c : cases) {
    // Root may read a file of mode 0, so the permission case would open there and is left out.
    if (!c.rootToo && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.label);
    const platform::Result<SoundId> sound = sound_.Open(c.path);
    ASSERT_FALSE(sound.Ok()) << "opened as " << *sound;
    EXPECT_EQ(sound.Error().code, c.code) << sound.Error().text;
    if (c.detail == "?") {
      // GStreamer's words for it, after the backend's.
      const std::string text = QtSoundFailure(c.code).text;
      EXPECT_EQ(sound.Error().text.substr(0, text.size()), text);
      // A detail is added as a space and a pair of brackets, 3 characters, so being more than 4
      // longer means at least two characters of detail. The words themselves are the decoder's and
      // may change with its version.
      EXPECT_GT(sound.Error().text.size(), text.size() + 4) << "no detail";
    } else {
      // Compares code and text together; with an empty detail the text must carry no brackets.
      EXPECT_EQ(sound.Error(), QtSoundFailure(c.code, c.detail));
    }
  }
  EXPECT_EQ(sound_.OpenSoundCount(), 0);
  EXPECT_EQ(sound_.FileNotFound(), sound_.Open(folder_ / "Missing.mp3").Error()) << "as Open reports it";
}

// A load that runs out of time must not count as an open sound, and must not spoil the file for a
// later Open.
TEST_F(QtSoundDeviceTest, AFileNotLoadedInTimeFailsAndLeavesNothingOpen) {
  const std::string chime = WriteShort("Chime.mp3");
  {
    // No decoder loads a file in a millisecond.
    QtSoundDevice hasty(std::chrono::milliseconds(1));
    const platform::Result<SoundId> opened = hasty.Open(chime);
    ASSERT_FALSE(opened.Ok());
    EXPECT_EQ(opened.Error(), QtSoundFailure(kSoundLoadTimedOut));
    EXPECT_EQ(hasty.OpenSoundCount(), 0);
  }
  // The fixture's own device, with its default limits, opens the same file.
  EXPECT_NE(OpenOrFail(chime), 0u) << "the file was fine";
}

// A player that hangs holds its thread: the device gives that thread up with
// its sound, the other sounds play on, and Open tries once more on a fresh one.
TEST_F(QtSoundDeviceTest, AHungPlayerIsGivenUpAndTheOthersPlayOn) {
  const std::string chime = WriteShort("Chime.mp3");
  // Its own device with short limits, so that the stalled players below are given up quickly.
  QtSoundDevice sound(std::chrono::milliseconds(1200), std::chrono::milliseconds(400));
  // Like the fixture's OpenOrFail, but over this test's own device.
  const auto openOrFail = [&] {
    const platform::Result<SoundId> opened = sound.Open(chime);
    EXPECT_TRUE(opened.Ok()) << opened.Error().text;
    return opened ? *opened : 0;
  };
  const SoundId hung = openOrFail();
  const SoundId other = openOrFail();
  ASSERT_NE(hung, 0u);
  ASSERT_NE(other, 0u);
  // The count is shared by the whole process, so the test compares with where it stood and not
  // with 0.
  const int givenUpBefore = WatchedThread::GivenUpAndRunning();
  // One promise frees all the stalled threads, each waiting on the shared future. It is declared
  // after the device and so destroyed before it: should an ASSERT leave the test early, the broken
  // promise still makes the future ready.
  std::promise<void> release;
  const std::shared_future<void> released = release.get_future().share();

  sound.StallSoundUntil(hung, released);
  EXPECT_EQ(sound.Play(hung), QtSoundFailure(kSoundPlayerHung));
  // Play's failure already took the sound away with its thread, so its id is no longer known and
  // nothing is left for the caller to close.
  EXPECT_EQ(sound.Close(hung), QtSoundFailure(kSoundNoSuchId)) << "closed with its player";
  EXPECT_EQ(sound.OpenSoundCount(), 1);
  ASSERT_EQ(sound.Play(other), kDone);
  EXPECT_TRUE(PumpUntil(
      [&] {
        const platform::Result<std::uint32_t> position = sound.Status(other, SoundStatusItem::kPosition);
        return position.Ok() && *position > 50;
      },
      2000))
      << "the other sound plays on";

  // One stalled player makes the first try fail and the second succeed; with two, below, Open has
  // no try left and reports the hang.
  sound.StallNextPlayersUntil(1, released);
  EXPECT_NE(openOrFail(), 0u) << "the second try";
  sound.StallNextPlayersUntil(2, released);
  EXPECT_EQ(sound.Open(chime).Error(), QtSoundFailure(kSoundPlayerHung)) << "both tries hung";
  EXPECT_EQ(sound.OpenSoundCount(), 2);
  // Four threads: one from Play, one from the Open that succeeded at its second try, and two from
  // the Open that failed.
  EXPECT_EQ(WatchedThread::GivenUpAndRunning(), givenUpBefore + 4);

  release.set_value();
  EXPECT_TRUE(PumpUntil([&] { return WatchedThread::GivenUpAndRunning() == givenUpBefore; }, 5000))
      << "a thread given up that answers after all ends by itself";
}

// The codes run without gaps, so a loop from the first to the last meets them all; a new code must
// be added in sequence and have a text of its own.
TEST(QtSoundFailureTest, EachCodeHasItsTextAndOthersNone) {
  std::set<std::string> texts;
  for (std::uint32_t code = kSoundFileNotFound; code <= kSoundPlayerHung; ++code) {
    const platform::Failure failure = QtSoundFailure(code);
    EXPECT_EQ(failure.code, code);
    EXPECT_FALSE(failure.text.empty()) << code;
    texts.insert(failure.text);
    EXPECT_EQ(QtSoundFailure(code, "why").text, failure.text + " (why)");
  }
  // The number of texts equals the last code only if the codes start at 1 and no two share a text.
  EXPECT_EQ(texts.size(), static_cast<std::size_t>(kSoundPlayerHung)) << "two codes share a text";
  // One below the range, one above it, and one far outside: the code is kept but the text stays
  // empty, even when a detail is given.
  for (const std::uint32_t code : {0u, kSoundPlayerHung + 1, 275u}) {
    EXPECT_EQ(QtSoundFailure(code, "why"), (platform::Failure{code, ""})) << code;
  }
}

// The program's player over the real device; every other service is the
// test platform's, since the player uses none of them.
TEST_F(QtSoundDeviceTest, MediaPlayerOverTheRealDevice) {
  pinewick::testing::TestPlatform fakes;
  platform::Platform os = fakes.Table();
  // The members are given by position, so sound_ must stand exactly where the fake sound service
  // would; the others are passed on unchanged.
  platform::Platform table{os.loop,  os.window, os.appWindow, os.tray,   os.menus,  os.registry, sound_,
                           os.shell, os.files,  os.clock,     os.screen, os.locale, os.text,     os.dialogs,
                           os.instance};
  ui::Application app(table);
  const std::string chime = WriteShort("Chime.mp3");
  {
    // The player lives in an inner block so that its destructor runs while the device can still be
    // asked, below, whether the sound was closed.
    ui::MediaPlayer player(app);
    player.fileName = chime;
    player.Open();
    ASSERT_TRUE(player.IsOpen());
    EXPECT_NEAR(player.Length(), shortMs_, 30.0);
    // The swell's first steps.
    for (const std::int32_t volume : {0, 10, 20}) {
      ui::MediaSetVolume(player, volume);
      EXPECT_EQ(ui::MediaGetVolume(player), volume);
    }
    player.Play();
    // Waiting for the exact end sets up the next Play, which has to start from a finished sound.
    ASSERT_TRUE(PumpUntil([&] { return player.Position() == player.Length(); }, 3000));
    // At its end the player rewinds before it plays.
    player.Play();
    // A place strictly between start and end proves the rewind: without it the position would stay
    // at the length.
    EXPECT_TRUE(PumpUntil([&] { return player.Position() > 0 && player.Position() < player.Length(); }, 2000));

    player.fileName = folder_ / "Absent.mp3";
    // The player turns the device's refusal into an error whose message is the device's own text.
    EXPECT_EQ(pinewick::testing::ErrorOf([&] { player.Open(); }), sound_.FileNotFound().text);
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(sound_.OpenSoundCount(), 0) << "opening the next file closes the last";

    // Leaves a sound open as the block ends, so the count of 0 afterwards can only come from the
    // player's destructor.
    player.fileName = chime;
    player.Open();
    EXPECT_EQ(sound_.OpenSoundCount(), 1);
  }
  EXPECT_EQ(sound_.OpenSoundCount(), 0) << "the player closes its sound when it goes";
}

}  // namespace
}  // namespace pinewick::qt
