#include "platform/qt/sound_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioOutput>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/error.h"
#include "platform/qt/files.h"
#include "platform/qt/mpeg_audio_length.h"

namespace pinewick::qt {

namespace {

constexpr std::uint32_t kFullVolume = 1000;

const char* TextOf(std::uint32_t code) {
  switch (code) {
    case kSoundFileNotFound:
      return "The sound file cannot be found. Make sure the path and file name are correct.";
    case kSoundFileUnreadable: return "The sound file cannot be read.";
    case kSoundCannotDecode:
      return "The sound file cannot be played: it is damaged, or not in a format this system can decode.";
    case kSoundLoadTimedOut: return "The sound file took too long to load.";
    case kSoundNoSuchId: return "No sound is open with this identifier.";
    case kSoundVolumeOutOfRange: return "The volume is out of range: it must be 0 to 1000.";
    case kSoundDeviceUnavailable: return "The system has no working media player to play sounds with.";
    default: return nullptr;
  }
}

// Whether the file can be handed to the player; its failure when not. The
// player's own errors do not tell a missing file from a damaged one, and a
// pipe would hold it (and this thread) until someone writes to it.
platform::Outcome CheckReadable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return QtSoundFailure(kSoundFileNotFound);
    return QtSoundFailure(kSoundFileUnreadable, std::strerror(error));
  }
  struct stat info {};
  const int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
  ::close(fd);
  if (statError != 0) return QtSoundFailure(kSoundFileUnreadable, std::strerror(statError));
  if (S_ISDIR(info.st_mode)) return QtSoundFailure(kSoundFileUnreadable, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return QtSoundFailure(kSoundFileUnreadable, "not a regular file");
  return std::nullopt;
}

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

platform::Failure QtSoundFailure(std::uint32_t code, const std::string& detail) {
  const char* text = TextOf(code);
  if (text == nullptr) return {code, ""};
  if (detail.empty()) return {code, text};
  return {code, std::string(text) + " (" + detail + ")"};
}

struct QtSoundDevice::Sound {
  Sound() {
    player.setAudioOutput(&output);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &player, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) ReplayAFalseEnd();
    });
  }

  // The decoder's length, else the frames' count of it; 0 when neither knows.
  std::uint32_t Length() const { return player.duration() > 0 ? Milliseconds(player.duration()) : countedLength; }

  void Play() {
    mayReplay = true;
    player.play();
  }

  // GStreamer may end an MP3 without a summary frame the moment it starts,
  // its parser cutting the stream at a length it has not yet estimated.
  // Started again, it plays; a real end is never at the start of a sound.
  void ReplayAFalseEnd() {
    if (!mayReplay || player.position() > 0 || Length() == 0) return;
    mayReplay = false;
    player.setPosition(0);
    player.play();
  }

  // Declared first, so the player that plays into it goes before it.
  QAudioOutput output;
  QMediaPlayer player;
  std::uint32_t countedLength = 0;
  bool mayReplay = false;
};

QtSoundDevice::QtSoundDevice(std::chrono::milliseconds loadTimeout) : loadTimeout_(loadTimeout) {
  if (QCoreApplication::instance() == nullptr) throw Error("Cannot play sounds without a Qt application");
}

QtSoundDevice::~QtSoundDevice() = default;

QtSoundDevice::Sound* QtSoundDevice::Find(platform::SoundId sound) {
  const auto found = sounds_.find(sound);
  return found == sounds_.end() ? nullptr : found->second.get();
}

platform::Result<platform::SoundId> QtSoundDevice::Open(const std::string& element) {
  const std::string path = SystemPath(element);
  if (platform::Outcome unreadable = CheckReadable(path)) return std::move(*unreadable);

  auto sound = std::make_unique<Sound>();
  QMediaPlayer& player = sound->player;
  if (!player.isAvailable()) return QtSoundFailure(kSoundDeviceUnavailable);

  QEventLoop wait;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
  QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &wait, [&] {
    if (Settled(player)) wait.quit();
  });
  QObject::connect(&player, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
  player.setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  if (!Settled(player)) {
    timeout.start(loadTimeout_);
    // A click now could start another sound inside this one's opening.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (platform::Outcome failure = LoadFailure(player)) return std::move(*failure);
  if (player.duration() <= 0) sound->countedLength = MpegAudioLengthMs(path).value_or(0);

  while (nextId_ == 0 || sounds_.count(nextId_) != 0) ++nextId_;
  const platform::SoundId id = nextId_++;
  sounds_.emplace(id, std::move(sound));
  return id;
}

platform::Outcome QtSoundDevice::Close(platform::SoundId sound) {
  if (sounds_.erase(sound) == 0) return QtSoundFailure(kSoundNoSuchId);
  return std::nullopt;
}

platform::Outcome QtSoundDevice::Play(platform::SoundId sound) {
  Sound* const found = Find(sound);
  if (found == nullptr) return QtSoundFailure(kSoundNoSuchId);
  found->Play();
  return std::nullopt;
}

platform::Outcome QtSoundDevice::Stop(platform::SoundId sound) {
  Sound* const found = Find(sound);
  if (found == nullptr) return QtSoundFailure(kSoundNoSuchId);
  // QMediaPlayer::stop would rewind; MCI's stop keeps the place.
  if (found->player.playbackState() == QMediaPlayer::PlayingState) found->player.pause();
  return std::nullopt;
}

platform::Outcome QtSoundDevice::SeekToStart(platform::SoundId sound) {
  Sound* const found = Find(sound);
  if (found == nullptr) return QtSoundFailure(kSoundNoSuchId);
  if (found->player.playbackState() == QMediaPlayer::PlayingState) found->player.pause();
  found->player.setPosition(0);
  return std::nullopt;
}

platform::Result<std::uint32_t> QtSoundDevice::Status(platform::SoundId sound, platform::SoundStatusItem item) {
  Sound* const found = Find(sound);
  if (found == nullptr) return QtSoundFailure(kSoundNoSuchId);
  const QMediaPlayer& player = found->player;
  switch (item) {
    case platform::SoundStatusItem::kLength: return found->Length();
    case platform::SoundStatusItem::kPosition: {
      const std::uint32_t length = found->Length();
      // Qt may leave the last position a little short of the end.
      if (player.mediaStatus() == QMediaPlayer::EndOfMedia) return length;
      const std::uint32_t position = Milliseconds(player.position());
      return length > 0 ? std::min(position, length) : position;
    }
    case platform::SoundStatusItem::kVolume:
      return static_cast<std::uint32_t>(std::lround(found->output.volume() * kFullVolume));
  }
  return QtSoundFailure(kSoundDeviceUnavailable);
}

platform::Outcome QtSoundDevice::SetVolume(platform::SoundId sound, std::uint32_t volume) {
  Sound* const found = Find(sound);
  if (found == nullptr) return QtSoundFailure(kSoundNoSuchId);
  if (volume > kFullVolume) return QtSoundFailure(kSoundVolumeOutOfRange);
  found->output.setVolume(static_cast<float>(volume) / kFullVolume);
  return std::nullopt;
}

platform::Outcome QtSoundDevice::QueryCapabilities(platform::SoundId sound) {
  if (Find(sound) == nullptr) return QtSoundFailure(kSoundNoSuchId);
  return std::nullopt;
}

platform::Failure QtSoundDevice::FileNotFound() { return QtSoundFailure(kSoundFileNotFound); }

}  // namespace pinewick::qt
