#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/application.h"

namespace pinewick::ui {

// Full volume on the device's audio scale; 0 is silent.
inline constexpr std::int32_t kFullVolume = 1000;

// What a user is told of a sound device's failure: its text, or
// "Unknown error code" when the device has none.
std::string FailureText(const platform::Failure& failure);

// An invisible media player over the system's sound device: it opens one file
// at a time, plays and stops it, and tells where playback stands. Positions
// and lengths are in the device's default format (milliseconds for MP3s).
class MediaPlayer {
 public:
  explicit MediaPlayer(Application& app);
  // Closes the open device, and any device an earlier failed close left behind.
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  // The file the next Open plays.
  std::string fileName;

  bool IsOpen() const { return device_ != 0; }
  platform::SoundId DeviceId() const { return device_; }
  platform::SoundDevice& Sound() { return sound_; }

  // Closes any open device, then opens `fileName`; the device is chosen by the
  // file's extension. Throws Error with the device's text when that fails
  // ("Unknown error code" when it has none), and the player is then closed.
  void Open();
  // Releases the open device; does nothing when none is open. A failure is
  // not reported, and the device then stays open.
  void Close();
  // Starts playback and returns at once, rewinding first when the sound has
  // played to its end. Throws Error when no device is open; a failure of the
  // device itself is not reported.
  void Play();
  // Throws Error when no device is open; a failure of the device is not reported.
  void Stop();
  // The current position; 0 when the device does not answer or none is open.
  std::uint32_t Position();
  // The length as the device gave it at opening; 0 when it did not answer
  // or no device is open.
  std::uint32_t Length() const { return length_; }

  // The last volume asked of the device, answered for devices that cannot
  // report their own. Starts at full volume, the state of a fresh device.
  std::int32_t LastVolumeSet() const { return lastVolume_; }
  void NoteVolumeSet(std::int32_t volume) { lastVolume_ = volume; }

 private:
  // A status item of the open device; 0 when the device does not answer.
  std::uint32_t Query(platform::SoundStatusItem item);

  platform::SoundDevice& sound_;
  platform::SoundId device_ = 0;
  std::uint32_t length_ = 0;
  std::int32_t lastVolume_ = kFullVolume;
  // Devices that refused to close when a new file was opened over them.
  std::vector<platform::SoundId> leftOpen_;
};

}  // namespace pinewick::ui
