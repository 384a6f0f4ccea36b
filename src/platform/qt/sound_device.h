#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/sound_device.h"

class QAudioOutput;
class QMediaPlayer;

namespace pinewick::qt {

// Qt has no numbered errors of its own for sounds; these are the backend's.
enum QtSoundError : std::uint32_t {
  kSoundFileNotFound = 1,       // nothing at the path, or a folder on the way is missing
  kSoundFileUnreadable = 2,     // there, but not a file this user may read (no permission, a folder)
  kSoundCannotDecode = 3,       // read, but nothing in the system plays it: damaged, not a sound, no decoder
  kSoundLoadTimedOut = 4,       // still loading when Open stopped waiting
  kSoundNoSuchId = 5,           // not the id of an open sound: never given, or closed
  kSoundVolumeOutOfRange = 6,   // a volume above 1000
  kSoundDeviceUnavailable = 7,  // Qt has no working media backend, or it failed for another reason
};

// The code with its text, and `detail` (the system's own words) after it in
// brackets when there is any. A code not in the list has no text.
platform::Failure QtSoundFailure(std::uint32_t code, const std::string& detail = {});

// Sounds played by Qt Multimedia (QMediaPlayer over GStreamer on Debian),
// one player per id. "\\" in a path is read as "/".
//
// Open is as synchronous as MCI's: it waits for the file to load in a local
// event loop, so the length is known when it returns. User input waits until
// then; the loop's timers tick, as in a modal box's loop. Failures are found
// in this order: the file itself (kSoundFileNotFound, kSoundFileUnreadable),
// then the player (kSoundCannotDecode, kSoundDeviceUnavailable), then the
// wait (kSoundLoadTimedOut).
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
  static constexpr std::chrono::milliseconds kDefaultLoadTimeout{5000};

  explicit QtSoundDevice(std::chrono::milliseconds loadTimeout = kDefaultLoadTimeout);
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

 private:
  struct Sound;

  Sound* Find(platform::SoundId sound);

  std::chrono::milliseconds loadTimeout_;
  std::map<platform::SoundId, std::unique_ptr<Sound>> sounds_;
  platform::SoundId nextId_ = 1;
};

}  // namespace pinewick::qt
