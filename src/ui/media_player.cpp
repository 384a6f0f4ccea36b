/*
 * Plays one sound file at a time through the platform's sound device. Open() fills device_ and
 * length_, and Play() and Stop() need that device; a device_ of 0 means none is open. Devices that
 * would not close move to leftOpen_, and the destructor tries them once more.
 */
#include "ui/media_player.h"

#include "base/error.h"

namespace pinewick::ui {

namespace {
constexpr const char* kNoDeviceOpen = "No MCI device open";
constexpr const char* kUnknownErrorCode = "Unknown error code";
}  // namespace

std::string FailureText(const platform::Failure& failure) {
  return failure.text.empty() ? kUnknownErrorCode : failure.text;
}

MediaPlayer::MediaPlayer(Application& app) : sound_(app.Platform().sound) {}

MediaPlayer::~MediaPlayer() {
  Close();
  for (const platform::SoundId device : leftOpen_) sound_.Close(device);
}

void MediaPlayer::Open() {
  Close();
  if (IsOpen()) {
    // The old device refused to close; keep its id so it is released at the end.
    leftOpen_.push_back(device_);
    device_ = 0;
  }
  // Cleared before the attempt, since a failed open throws and must not leave the previous file's
  // length behind.
  length_ = 0;
  const platform::Result<platform::SoundId> opened = sound_.Open(fileName);
  if (!opened) throw Error(FailureText(opened.Error()));
  device_ = *opened;
  length_ = Query(platform::SoundStatusItem::kLength);
  sound_.QueryCapabilities(device_);
}

void MediaPlayer::Close() {
  if (!IsOpen()) return;
  if (sound_.Close(device_)) return;
  device_ = 0;
  length_ = 0;
}

void MediaPlayer::Play() {
  if (!IsOpen()) throw Error(kNoDeviceOpen);
  // When the device answers neither query, both values are 0 and the sound is rewound as well.
  if (Position() == length_) sound_.SeekToStart(device_);
  sound_.Play(device_);
}

void MediaPlayer::Stop() {
  if (!IsOpen()) throw Error(kNoDeviceOpen);
  sound_.Stop(device_);
}

std::uint32_t MediaPlayer::Position() { return IsOpen() ? Query(platform::SoundStatusItem::kPosition) : 0; }

std::uint32_t MediaPlayer::Query(platform::SoundStatusItem item) {
  const platform::Result<std::uint32_t> value = sound_.Status(device_, item);
  return value ? *value : 0;
}

}  // namespace pinewick::ui
