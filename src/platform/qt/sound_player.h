#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/failure.h"

namespace pinewick::qt {

// One sound file on a Qt media player, kept as MCI keeps a device: loaded
// once, then played, stopped where it is and asked where it stands, times in
// ms and the volume on 0..1000. Made, used and destroyed on one thread.
class SoundPlayer {
 public:
  SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Loads the file, waiting at most `timeout` in a local event loop; why it
  // cannot play (a QtSoundError), if it cannot.
  platform::Outcome Load(const std::string& path, std::chrono::milliseconds timeout);

  // The decoder's length, else the one counted from an MP3's frames; 0 when neither knows.
  std::uint32_t Length() const;
  // The length once it has played to its end.
  std::uint32_t Position() const;
  std::uint32_t Volume() const;
  // At most 1000.
  void SetVolume(std::uint32_t volume);

  void Play();
  // Stops where it is.
  void Stop();
  // Stops at the start.
  void Rewind();

 private:
  bool AtEnd() const;
  void ReplayAFalseEnd();

  // Declared first, so the player that plays into it goes before it.
  QAudioOutput output_;
  QMediaPlayer player_;
  std::uint32_t countedLength_ = 0;
  bool mayReplay_ = false;
};

}  // namespace pinewick::qt
