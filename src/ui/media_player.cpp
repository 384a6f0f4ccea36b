#include "ui/media_player.h"

#include "base/error.h"

namespace pinewick::ui {

namespace {
constexpr const char* kNoDeviceOpen = "No MCI device open";
constexpr const char* kUnknownErrorCode = "Unknown error code";
}  // namespace

MediaPlayer::MediaPlayer(Application& app) : sound_(app.Platform().sound) {}

MediaPlayer::~MediaPlayer() {
  Close();
  for (const platform::MciDevice device : leftOpen_) sound_.Close(device);
}

void MediaPlayer::Open() {
  Close();
  if (IsOpen()) {
    // The old device refused to close; keep its id so it is released at the end.
    leftOpen_.push_back(device_);
    device_ = 0;
  }
  length_ = 0;
  platform::MciDevice device = 0;
  const platform::MciError error = sound_.Open(fileName, device);
  if (error != 0) throw Error(sound_.ErrorText(error).value_or(kUnknownErrorCode));
  device_ = device;
  length_ = Query(platform::MciStatusItem::kLength);
  sound_.QueryCapabilities(device_);
}

void MediaPlayer::Close() {
  if (!IsOpen()) return;
  if (sound_.Close(device_) != 0) return;
  device_ = 0;
  length_ = 0;
}

void MediaPlayer::Play() {
  if (!IsOpen()) throw Error(kNoDeviceOpen);
  if (Position() == length_) sound_.SeekToStart(device_);
  sound_.Play(device_);
}

void MediaPlayer::Stop() {
  if (!IsOpen()) throw Error(kNoDeviceOpen);
  sound_.Stop(device_);
}

std::uint32_t MediaPlayer::Position() { return IsOpen() ? Query(platform::MciStatusItem::kPosition) : 0; }

std::uint32_t MediaPlayer::Query(platform::MciStatusItem item) {
  // A device that does not answer may leave anything in the reply.
  std::uint32_t value = 0;
  return sound_.Status(device_, item, value) == 0 ? value : 0;
}

}  // namespace pinewick::ui
