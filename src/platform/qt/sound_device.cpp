#include "platform/qt/sound_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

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
    case kSoundPlayerHung: return "The system's media player stopped answering; the sound was closed.";
    default: return nullptr;
  }
}

// Whether the file can be handed to the player; its failure when not. The
// player's own errors do not tell a missing file from a damaged one, and a
// pipe would hold it until someone writes to it.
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

// One open file; made, used and destroyed on the players' thread only.
struct QtSoundDevice::Sound {
  Sound() {
    player.setAudioOutput(&output);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &player, [this](QMediaPlayer::MediaStatus status) {
      if (status == QMediaPlayer::EndOfMedia) ReplayAFalseEnd();
    });
  }

  // Loads the file, waiting at most `timeout`; why it cannot play, if it cannot.
  platform::Outcome Load(const std::string& path, std::chrono::milliseconds timeout) {
    if (!player.isAvailable()) return QtSoundFailure(kSoundDeviceUnavailable);
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(&player, &QMediaPlayer::mediaStatusChanged, &wait, [&] {
      if (Settled(player)) wait.quit();
    });
    QObject::connect(&player, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
    player.setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
    if (!Settled(player)) {
      deadline.start(timeout);
      wait.exec();
    }
    if (platform::Outcome failure = LoadFailure(player)) return failure;
    if (player.duration() <= 0) countedLength = MpegAudioLengthMs(path).value_or(0);
    return std::nullopt;
  }

  // The decoder's length, else the frames' count of it; 0 when neither knows.
  std::uint32_t Length() const { return player.duration() > 0 ? Milliseconds(player.duration()) : countedLength; }

  std::uint32_t Position() const {
    const std::uint32_t length = Length();
    // Qt may leave the last position a little short of the end.
    if (AtEnd()) return length;
    const std::uint32_t position = Milliseconds(player.position());
    return length > 0 ? std::min(position, length) : position;
  }

  // Played to its end; the status stays "at the end" for a while when it is played again.
  bool AtEnd() const {
    return player.mediaStatus() == QMediaPlayer::EndOfMedia && player.playbackState() != QMediaPlayer::PlayingState;
  }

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

// A thread with its own event loop, where the players live. Tasks are handed
// to it and their answers awaited for a limited time; a thread that does not
// answer is given up, never destroyed, since a hung player holds it.
class QtSoundDevice::PlayerThread {
 public:
  PlayerThread() : context_(new QObject) {
    thread_.start();
    context_->moveToThread(&thread_);
  }
  // Only once the thread has finished.
  ~PlayerThread() { delete context_; }
  PlayerThread(const PlayerThread&) = delete;
  PlayerThread& operator=(const PlayerThread&) = delete;

  // Runs `task(*this)` there; its result, or nothing when it did not come within `within`.
  template <class Task>
  auto Run(Task task, std::chrono::milliseconds within) -> std::optional<std::invoke_result_t<Task&, PlayerThread&>> {
    using Answer = std::invoke_result_t<Task&, PlayerThread&>;
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    Post([this, task = std::move(task), promise]() mutable { promise->set_value(task(*this)); });
    if (answer.wait_for(within) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

  // Runs `task` there, without waiting for it. It may outlive every caller,
  // so it captures nothing by reference.
  template <class Task>
  void Post(Task task) {
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
  }

  // Closes its sounds and ends, if it answers within `within`; whether it did.
  bool Finish(std::chrono::milliseconds within) {
    Post([this] { CloseAllAndQuit(); });
    return thread_.wait(QDeadlineTimer(within));
  }

  // For a thread given up: should it ever answer, it cleans up after itself.
  void FinishWhenFree() {
    Post([this] { CloseAllAndQuit(); });
  }

  bool Finished() const { return thread_.isFinished(); }

  // Touched on the thread only.
  std::map<platform::SoundId, std::unique_ptr<Sound>> sounds;

 private:
  void CloseAllAndQuit() {
    sounds.clear();
    thread_.quit();
  }

  QThread thread_;
  QObject* context_;
};

QtSoundDevice::QtSoundDevice(std::chrono::milliseconds loadTimeout, std::chrono::milliseconds answerTimeout)
    : loadTimeout_(loadTimeout), answerTimeout_(answerTimeout) {
  if (QCoreApplication::instance() == nullptr) throw Error("Cannot play sounds without a Qt application");
  // Qt's media devices are made on this thread, which outlives any players' thread.
  QMediaDevices::defaultAudioOutput();
}

QtSoundDevice::~QtSoundDevice() {
  if (players_ != nullptr && !players_->Finish(answerTimeout_)) AbandonPlayers();
  players_.reset();
}

QtSoundDevice::PlayerThread& QtSoundDevice::Players() {
  if (players_ == nullptr) players_ = std::make_unique<PlayerThread>();
  return *players_;
}

std::vector<QtSoundDevice::PlayerThread*>& QtSoundDevice::Abandoned() {
  static auto* abandoned = new std::vector<PlayerThread*>;
  return *abandoned;
}

void QtSoundDevice::AbandonPlayers() {
  std::vector<PlayerThread*>& abandoned = Abandoned();
  abandoned.erase(std::remove_if(abandoned.begin(), abandoned.end(),
                                 [](PlayerThread* players) {
                                   if (!players->Finished()) return false;
                                   delete players;
                                   return true;
                                 }),
                  abandoned.end());
  players_->FinishWhenFree();
  abandoned.push_back(players_.release());
  open_.clear();
}

int QtSoundDevice::HungPlayerThreads() {
  const std::vector<PlayerThread*>& abandoned = Abandoned();
  return static_cast<int>(
      std::count_if(abandoned.begin(), abandoned.end(), [](const PlayerThread* players) { return !players->Finished(); }));
}

template <class Command>
auto QtSoundDevice::OnSound(platform::SoundId sound, Command command) {
  using Answer = std::invoke_result_t<Command&, Sound&>;
  using Reply = std::conditional_t<std::is_same_v<Answer, platform::Outcome>, platform::Outcome,
                                   platform::Result<std::uint32_t>>;
  if (open_.count(sound) == 0) return Reply(QtSoundFailure(kSoundNoSuchId));
  std::optional<Answer> answer =
      Players().Run([sound, command](PlayerThread& players) { return command(*players.sounds.at(sound)); },
                    answerTimeout_);
  if (!answer) {
    AbandonPlayers();
    return Reply(QtSoundFailure(kSoundPlayerHung));
  }
  return Reply(std::move(*answer));
}

platform::Result<platform::SoundId> QtSoundDevice::Open(const std::string& element) {
  const std::string path = SystemPath(element);
  if (platform::Outcome unreadable = CheckReadable(path)) return std::move(*unreadable);

  while (nextId_ == 0 || open_.count(nextId_) != 0) ++nextId_;
  const platform::SoundId id = nextId_++;
  const std::chrono::milliseconds loadTimeout = loadTimeout_;
  std::optional<platform::Outcome> loaded = Players().Run(
      [id, path, loadTimeout](PlayerThread& players) -> platform::Outcome {
        auto sound = std::make_unique<Sound>();
        if (platform::Outcome failure = sound->Load(path, loadTimeout)) return failure;
        players.sounds.emplace(id, std::move(sound));
        return std::nullopt;
      },
      loadTimeout_ + answerTimeout_);
  if (!loaded) {
    AbandonPlayers();
    return QtSoundFailure(kSoundPlayerHung);
  }
  if (*loaded) return std::move(**loaded);
  open_.insert(id);
  return id;
}

platform::Outcome QtSoundDevice::Close(platform::SoundId sound) {
  if (open_.count(sound) == 0) return QtSoundFailure(kSoundNoSuchId);
  open_.erase(sound);
  const std::optional<bool> closed =
      Players().Run([sound](PlayerThread& players) { return players.sounds.erase(sound) == 1; }, answerTimeout_);
  if (!closed) {
    AbandonPlayers();
    return QtSoundFailure(kSoundPlayerHung);
  }
  return std::nullopt;
}

platform::Outcome QtSoundDevice::Play(platform::SoundId sound) {
  return OnSound(sound, [](Sound& s) -> platform::Outcome {
    s.Play();
    return std::nullopt;
  });
}

platform::Outcome QtSoundDevice::Stop(platform::SoundId sound) {
  return OnSound(sound, [](Sound& s) -> platform::Outcome {
    // QMediaPlayer::stop would rewind; MCI's stop keeps the place.
    if (s.player.playbackState() == QMediaPlayer::PlayingState) s.player.pause();
    return std::nullopt;
  });
}

platform::Outcome QtSoundDevice::SeekToStart(platform::SoundId sound) {
  return OnSound(sound, [](Sound& s) -> platform::Outcome {
    if (s.player.playbackState() == QMediaPlayer::PlayingState) s.player.pause();
    s.player.setPosition(0);
    return std::nullopt;
  });
}

platform::Result<std::uint32_t> QtSoundDevice::Status(platform::SoundId sound, platform::SoundStatusItem item) {
  return OnSound(sound, [item](Sound& s) -> platform::Result<std::uint32_t> {
    switch (item) {
      case platform::SoundStatusItem::kLength: return s.Length();
      case platform::SoundStatusItem::kPosition: return s.Position();
      case platform::SoundStatusItem::kVolume:
        return static_cast<std::uint32_t>(std::lround(s.output.volume() * kFullVolume));
    }
    return QtSoundFailure(kSoundDeviceUnavailable);
  });
}

platform::Outcome QtSoundDevice::SetVolume(platform::SoundId sound, std::uint32_t volume) {
  if (open_.count(sound) != 0 && volume > kFullVolume) return QtSoundFailure(kSoundVolumeOutOfRange);
  return OnSound(sound, [volume](Sound& s) -> platform::Outcome {
    s.output.setVolume(static_cast<float>(volume) / kFullVolume);
    return std::nullopt;
  });
}

platform::Outcome QtSoundDevice::QueryCapabilities(platform::SoundId sound) {
  if (open_.count(sound) == 0) return QtSoundFailure(kSoundNoSuchId);
  return std::nullopt;
}

platform::Failure QtSoundDevice::FileNotFound() { return QtSoundFailure(kSoundFileNotFound); }

void QtSoundDevice::StallPlayersUntil(std::shared_future<void> release) {
  Players().Post([release] { release.wait(); });
}

}  // namespace pinewick::qt
