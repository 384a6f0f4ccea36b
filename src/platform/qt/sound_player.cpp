#include "platform/qt/sound_player.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/qt/mpeg_audio_length.h"
#include "platform/qt/sound_device.h"

namespace pinewick::qt {

namespace {

constexpr std::uint32_t kFullVolume = 1000;

bool Settled(const QMediaPlayer& player) {
  if (player.error() != QMediaPlayer::NoError) return true;
  const QMediaPlayer::MediaStatus status = player.mediaStatus();
  return status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
}

// Why a player that stopped waiting cannot play, if it cannot.
platform::Outcome LoadFailure(const QMediaPlayer& player) {
  const std::string detail = player.errorString().toStdString();
  switch (player.error()) {
    case QMediaPlayer::NoError: break;
    case QMediaPlayer::ResourceError:
    case QMediaPlayer::FormatError: return QtSoundFailure(kSoundCannotDecode, detail);
    case QMediaPlayer::AccessDeniedError: return QtSoundFailure(kSoundFileUnreadable, detail);
    default: return QtSoundFailure(kSoundDeviceUnavailable, detail);
  }
  switch (player.mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia: return QtSoundFailure(kSoundLoadTimedOut);
    case QMediaPlayer::InvalidMedia: return QtSoundFailure(kSoundCannotDecode, detail);
    default: break;
  }
  if (!player.hasAudio()) return QtSoundFailure(kSoundCannotDecode, "no sound in it");
  return std::nullopt;
}

std::uint32_t Milliseconds(qint64 ms) {
  return static_cast<std::uint32_t>(std::clamp<qint64>(ms, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

SoundPlayer::SoundPlayer() {
  player_.setAudioOutput(&output_);
  QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::EndOfMedia) ReplayAFalseEnd();
  });
}

platform::Outcome SoundPlayer::Load(const std::string& path, std::chrono::milliseconds timeout) {
  if (!player_.isAvailable()) return QtSoundFailure(kSoundDeviceUnavailable);
  QEventLoop wait;
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
  QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &wait, [&] {
    if (Settled(player_)) wait.quit();
  });
  QObject::connect(&player_, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
  player_.setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  if (!Settled(player_)) {
    deadline.start(timeout);
    wait.exec();
  }
  if (platform::Outcome failure = LoadFailure(player_)) return failure;
  if (player_.duration() <= 0) countedLength_ = MpegAudioLengthMs(path).value_or(0);
  return std::nullopt;
}

std::uint32_t SoundPlayer::Length() const {
  return player_.duration() > 0 ? Milliseconds(player_.duration()) : countedLength_;
}

std::uint32_t SoundPlayer::Position() const {
  const std::uint32_t length = Length();
  // Qt may leave the last position a little short of the end.
  if (AtEnd()) return length;
  const std::uint32_t position = Milliseconds(player_.position());
  return length > 0 ? std::min(position, length) : position;
}

// The status stays "at the end" for a moment when an ended sound is played again.
bool SoundPlayer::AtEnd() const {
  return player_.mediaStatus() == QMediaPlayer::EndOfMedia && player_.playbackState() != QMediaPlayer::PlayingState;
}

std::uint32_t SoundPlayer::Volume() const {
  return static_cast<std::uint32_t>(std::lround(output_.volume() * kFullVolume));
}

void SoundPlayer::SetVolume(std::uint32_t volume) { output_.setVolume(static_cast<float>(volume) / kFullVolume); }

void SoundPlayer::Play() {
  mayReplay_ = true;
  player_.play();
}

// QMediaPlayer::stop would rewind; MCI's stop keeps the place.
void SoundPlayer::Stop() {
  if (player_.playbackState() == QMediaPlayer::PlayingState) player_.pause();
}

void SoundPlayer::Rewind() {
  Stop();
  player_.setPosition(0);
}

// GStreamer may end an MP3 without a summary frame the moment it starts, its
// parser cutting the stream at a length it has not yet estimated. Started
// again, it plays; a real end is never at the start of a sound.
void SoundPlayer::ReplayAFalseEnd() {
  if (!mayReplay_ || player_.position() > 0 || Length() == 0) return;
  mayReplay_ = false;
  player_.setPosition(0);
  player_.play();
}

}  // namespace pinewick::qt
