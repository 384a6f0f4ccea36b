#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "platform/sound_device.h"

namespace pinewick::qt {

class SoundPlayer;
class WatchedThread;

// Qt has no numbered errors of its own for sounds; these are the backend's.
enum QtSoundError : std::uint32_t {
  kSoundFileNotFound = 1,       // nothing at the path, or a folder on the way is missing
  kSoundFileUnreadable = 2,     // there, but not a file this user may read (no permission, a folder, a pipe)
  kSoundCannotDecode = 3,       // read, but nothing in the system plays it: damaged, not a sound, no decoder
  kSoundLoadTimedOut = 4,       // still loading when Open stopped waiting
  kSoundNoSuchId = 5,           // not the id of an open sound: never given, closed, or lost with a hung player
  kSoundVolumeOutOfRange = 6,   // a volume above 1000
  kSoundDeviceUnavailable = 7,  // Qt has no working media backend, or it failed for another reason
  kSoundPlayerHung = 8,         // the sound's media player stopped answering; the sound is closed with it
};

// The code with its text, and `detail` (the system's own words) after it in
// brackets when there is any. A code not in the list has no text.
platform::Failure QtSoundFailure(std::uint32_t code, const std::string& detail = {});

// Sounds played by Qt Multimedia (QMediaPlayer over GStreamer on Debian),
// one player per id. "\\" in a path is read as "/". No call throws.
//
// Each sound's player lives on a thread of its own, and every call waits for
// its answer there, as MCI's calls wait: nothing of the program runs
// meanwhile. Qt 6.4's GStreamer player now and then deadlocks while it loads
// a file (its seek and the decoder's new-stream callback take the same locks
// in opposite order); a call with no answer in time gives that thread up with
// its sound, and Open tries once more on a fresh one.
//
// Open returns when the file has loaded, so its length is known. Failures are
// found in this order: the file itself (kSoundFileNotFound,
// kSoundFileUnreadable), then the player (kSoundCannotDecode,
// kSoundDeviceUnavailable), then the wait (kSoundLoadTimedOut, kSoundPlayerHung).
//
// The length is the decoder's. An MP3 without an encoder's summary frame
// (Xing or Info) may load with none, GStreamer estimating it only as it
// plays; its length is then counted from its frames. Such a file may also
// end the moment it starts (GStreamer 1.22, Qt 6.4); it is started again, once.
//
// As MCI does, Stop pauses where the sound is, SeekToStart stops too, and a
// sound that has played to its end stands at its length. Play at the end
// starts again from the beginning. The volume's 0..1000 maps linearly onto
// Qt's 0..1, so 1000 is full volume, as on a fresh device.
//
// With no sound server, GStreamer's automatic output finds no device and
// plays into a null one at the real pace: sounds still run to their end.
// Needs the QCoreApplication for as long as it lives; the constructor throws
// pinewick::Error when there is none. Every sound still open goes with it.
class QtSoundDevice final : public platform::SoundDevice {
 public:
  static constexpr std::chrono::milliseconds kDefaultLoadTimeout{3000};
  // Any other call is answered in microseconds; a player that takes this long has hung.
  static constexpr std::chrono::milliseconds kDefaultAnswerTimeout{2000};

  explicit QtSoundDevice(std::chrono::milliseconds loadTimeout = kDefaultLoadTimeout,
                         std::chrono::milliseconds answerTimeout = kDefaultAnswerTimeout);
  ~QtSoundDevice() override;
  QtSoundDevice(const QtSoundDevice&) = delete;
  QtSoundDevice& operator=(const QtSoundDevice&) = delete;

  platform::Result<platform::SoundId> Open(const std::string& element) override;
  platform::Outcome Close(platform::SoundId sound) override;
  platform::Outcome Play(platform::SoundId sound) override;
  platform::Outcome Stop(platform::SoundId sound) override;
  platform::Outcome SeekToStart(platform::SoundId sound) override;
  platform::Result<std::uint32_t> Status(platform::SoundId sound, platform::SoundStatusItem item) override;
  platform::Outcome SetVolume(platform::SoundId sound, std::uint32_t volume) override;
  // Every open sound can play, and nothing more is asked of one.
  platform::Outcome QueryCapabilities(platform::SoundId sound) override;
  platform::Failure FileNotFound() override;

  int OpenSoundCount() const { return static_cast<int>(sounds_.size()); }

  // For tests, as a player that hangs: the sound's thread, or the next
  // `players` threads Open makes, wait for `release` before anything more.
  void StallSoundUntil(platform::SoundId sound, std::shared_future<void> release);
  void StallNextPlayersUntil(int players, std::shared_future<void> release);

 private:
  struct OpenSound {
    std::unique_ptr<WatchedThread> thread;
    // Made, used and destroyed on that thread only.
    SoundPlayer* player = nullptr;
  };

  // Ends the sound's thread with its player, or gives it up when it does not answer.
  void Dismiss(OpenSound sound);
  // Runs `command` on the open sound's player; its answer, kSoundNoSuchId or kSoundPlayerHung.
  template <class Reply, class Command>
  Reply Ask(platform::SoundId sound, Command command);

  std::chrono::milliseconds loadTimeout_;
  std::chrono::milliseconds answerTimeout_;
  std::map<platform::SoundId, OpenSound> sounds_;
  platform::SoundId nextId_ = 1;
  int stallsLeft_ = 0;
  std::shared_future<void> stallRelease_;
};

}  // namespace pinewick::qt
