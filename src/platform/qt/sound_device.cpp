/*
 * Gives each open sound a thread and a player, and turns calls on an id into commands run on that
 * thread with a time limit. Open checks the file, loads a player on a new thread and enters both
 * in `sounds_`; playing, seeking, status and volume then go through Ask. A player that does not
 * answer in time loses its entry and its thread is given up, while Close and the destructor end
 * threads through Dismiss. The table has no lock, so calls on one device must not overlap.
 */
#include "platform/qt/sound_device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "base/error.h"
#include "platform/qt/files.h"
#include "platform/qt/sound_player.h"
#include "platform/qt/watched_thread.h"

namespace pinewick::qt {

namespace {

constexpr std::uint32_t kFullVolume = 1000;
// A load that hangs is Qt's race, not the file's: a second try almost never meets it.
constexpr int kOpenAttempts = 2;

// nullptr marks an unknown code, which QtSoundFailure turns into an empty text.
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

// Whether the file can be handed to a player; its failure when not. The
// player's own errors do not tell a missing file from a damaged one, and a
// pipe would hold it until someone writes to it.
platform::Outcome CheckReadable(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe that has no writer would block right here, before fstat
  // could tell what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return QtSoundFailure(kSoundFileNotFound);
    return QtSoundFailure(kSoundFileUnreadable, std::strerror(error));
  }
  struct stat info {};
  // errno is saved before close, which may overwrite it.
  const int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
  ::close(fd);
  if (statError != 0) return QtSoundFailure(kSoundFileUnreadable, std::strerror(statError));
  // Opening a folder read-only succeeds, so it has to be caught by its type.
  if (S_ISDIR(info.st_mode)) return QtSoundFailure(kSoundFileUnreadable, std::strerror(EISDIR));
  if (!S_ISREG(info.st_mode)) return QtSoundFailure(kSoundFileUnreadable, "not a regular file");
  return std::nullopt;
}

}  // namespace

// Code 2 with the detail "Permission denied" gives "The sound file cannot be read. (Permission
// denied)".
platform::Failure QtSoundFailure(std::uint32_t code, const std::string& detail) {
  const char* text = TextOf(code);
  if (text == nullptr) return {code, ""};
  if (detail.empty()) return {code, text};
  return {code, std::string(text) + " (" + detail + ")"};
}

QtSoundDevice::QtSoundDevice(std::chrono::milliseconds loadTimeout, std::chrono::milliseconds answerTimeout)
    : loadTimeout_(loadTimeout), answerTimeout_(answerTimeout) {
  if (QCoreApplication::instance() == nullptr) throw Error("Cannot play sounds without a Qt application");
  // Qt's media devices are made here, on the thread that outlives every player's.
  QMediaDevices::defaultAudioOutput();
}

QtSoundDevice::~QtSoundDevice() {
  // Each entry leaves the table before its thread is ended, so the loop moves on even when a
  // player hangs.
  while (!sounds_.empty()) {
    auto node = sounds_.extract(sounds_.begin());
    Dismiss(std::move(node.mapped()));
  }
}

void QtSoundDevice::Dismiss(OpenSound sound) {
  SoundPlayer* const player = sound.player;
  // The player has to be deleted on its own thread, so the deletion is handed over as that
  // thread's last task. A null player, as after a failed load, makes it do nothing.
  auto last = [player] { delete player; };
  if (!sound.thread->Finish(last, answerTimeout_)) WatchedThread::GiveUp(std::move(sound.thread), last);
}

// `Reply` must be constructible from a Failure, since an unknown id and a hung player are answered
// here without the player.
template <class Reply, class Command>
Reply QtSoundDevice::Ask(platform::SoundId sound, Command command) {
  const auto found = sounds_.find(sound);
  if (found == sounds_.end()) return QtSoundFailure(kSoundNoSuchId);
  SoundPlayer* const player = found->second.player;
  // An empty optional means no answer in time; a failure the command itself reports is still an
  // answer and leaves the sound open. The lambda holds copies, because a stalled thread may get to
  // it after this call has returned.
  std::optional<Reply> answer =
      found->second.thread->Run([player, command]() -> Reply { return command(*player); }, answerTimeout_);
  if (answer) return std::move(*answer);
  // Taken out of the table first, so later calls with this id get kSoundNoSuchId instead of
  // waiting on the same thread again.
  auto node = sounds_.extract(found);
  WatchedThread::GiveUp(std::move(node.mapped().thread), [player] { delete player; });
  return QtSoundFailure(kSoundPlayerHung);
}

platform::Result<platform::SoundId> QtSoundDevice::Open(const std::string& element) {
  const std::string path = SystemPath(element);
  if (platform::Outcome unreadable = CheckReadable(path)) return std::move(*unreadable);

  const std::chrono::milliseconds loadTimeout = loadTimeout_;
  // Only a hang leads to another round; a load that fails with an answer returns its failure at
  // once.
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    auto thread = std::make_unique<WatchedThread>();
    if (stallsLeft_ > 0) {
      --stallsLeft_;
      thread->Post([release = stallRelease_] { release.wait(); });
    }
    // Made there, so that is the player's thread; kept there until it can play.
    auto player = std::make_shared<SoundPlayer*>(nullptr);
    // The wait is longer than Load's own, 3000 + 2000 = 5000 ms by default, so a slow file is
    // reported by Load as kSoundLoadTimedOut and only a silent thread counts as hung.
    const std::optional<platform::Outcome> loaded = thread->Run(
        [path, loadTimeout, player]() -> platform::Outcome {
          // Until release, a failed load destroys the player here, on its own thread, and the
          // shared slot stays null.
          auto made = std::make_unique<SoundPlayer>();
          if (platform::Outcome failure = made->Load(path, loadTimeout)) return failure;
          *player = made.release();
          return std::nullopt;
        },
        loadTimeout_ + answerTimeout_);
    // The slot is read when this runs, not now, so a player whose load finishes after the wait
    // ended is deleted too.
    auto last = [player] { delete *player; };
    if (!loaded) {
      WatchedThread::GiveUp(std::move(thread), last);
      continue;
    }
    if (*loaded) {
      Dismiss({std::move(thread), nullptr});
      return std::move(**loaded);
    }
    while (nextId_ == 0 || sounds_.count(nextId_) != 0) ++nextId_;
    // Here the number is neither 0 nor the id of an open sound. Counting on from it means a closed
    // id is not handed out again straight away.
    const platform::SoundId id = nextId_++;
    sounds_.emplace(id, OpenSound{std::move(thread), *player});
    return id;
  }
  // Reached when both attempts hung, by default after about 2 x 5000 ms.
  return QtSoundFailure(kSoundPlayerHung);
}

platform::Outcome QtSoundDevice::Close(platform::SoundId sound) {
  const auto found = sounds_.find(sound);
  if (found == sounds_.end()) return QtSoundFailure(kSoundNoSuchId);
  auto node = sounds_.extract(found);
  // Closed either way: a player that hangs in closing is left behind with its thread.
  Dismiss(std::move(node.mapped()));
  return std::nullopt;
}

// Success means the player took the command, not that playing went well: SoundPlayer::Play returns
// nothing.
platform::Outcome QtSoundDevice::Play(platform::SoundId sound) {
  return Ask<platform::Outcome>(sound, [](SoundPlayer& player) -> platform::Outcome {
    player.Play();
    return std::nullopt;
  });
}

platform::Outcome QtSoundDevice::Stop(platform::SoundId sound) {
  return Ask<platform::Outcome>(sound, [](SoundPlayer& player) -> platform::Outcome {
    player.Stop();
    return std::nullopt;
  });
}

platform::Outcome QtSoundDevice::SeekToStart(platform::SoundId sound) {
  return Ask<platform::Outcome>(sound, [](SoundPlayer& player) -> platform::Outcome {
    player.Rewind();
    return std::nullopt;
  });
}

platform::Result<std::uint32_t> QtSoundDevice::Status(platform::SoundId sound, platform::SoundStatusItem item) {
  using Reply = platform::Result<std::uint32_t>;
  return Ask<Reply>(sound, [item](SoundPlayer& player) -> Reply {
    switch (item) {
      case platform::SoundStatusItem::kLength: return player.Length();
      case platform::SoundStatusItem::kPosition: return player.Position();
      case platform::SoundStatusItem::kVolume: return player.Volume();
    }
    // Reached only by an item outside the three cases above.
    return QtSoundFailure(kSoundDeviceUnavailable);
  });
}

platform::Outcome QtSoundDevice::SetVolume(platform::SoundId sound, std::uint32_t volume) {
  // An unknown id is left to Ask, so 1001 gives kSoundVolumeOutOfRange on an open sound but
  // kSoundNoSuchId on any other.
  if (sounds_.count(sound) != 0 && volume > kFullVolume) return QtSoundFailure(kSoundVolumeOutOfRange);
  return Ask<platform::Outcome>(sound, [volume](SoundPlayer& player) -> platform::Outcome {
    player.SetVolume(volume);
    return std::nullopt;
  });
}

// Answered from the table without asking the thread, so a hung player goes unnoticed here.
platform::Outcome QtSoundDevice::QueryCapabilities(platform::SoundId sound) {
  if (sounds_.count(sound) == 0) return QtSoundFailure(kSoundNoSuchId);
  return std::nullopt;
}

platform::Failure QtSoundDevice::FileNotFound() { return QtSoundFailure(kSoundFileNotFound); }

void QtSoundDevice::StallSoundUntil(platform::SoundId sound, std::shared_future<void> release) {
  if (const auto found = sounds_.find(sound); found != sounds_.end()) {
    found->second.thread->Post([release] { release.wait(); });
  }
}

// Open uses up one stall per attempt. If `release` comes too late, 1 makes the first attempt hang
// and lets the second load, while 2 makes Open fail with kSoundPlayerHung.
void QtSoundDevice::StallNextPlayersUntil(int players, std::shared_future<void> release) {
  stallsLeft_ = players;
  stallRelease_ = std::move(release);
}

}  // namespace pinewick::qt
