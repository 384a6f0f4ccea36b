#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound_device.h"
#include "support/event_loop.h"

namespace pinewick::testing {

// MCI error codes the test device gives, with the system's numbers.
using MciError = std::uint32_t;
inline constexpr MciError kMciInvalidDeviceId = 257;
inline constexpr MciError kMciUnsupportedFunction = 274;
inline constexpr MciError kMciFileNotFound = 275;
inline constexpr MciError kMciDeviceNotReady = 276;

// A scripted multimedia device. Files are known by path (any letter case)
// with a length; a playing device's position is the loop's time since Play,
// capped at the length. Every call is logged as a command line:
//   "open <element>", "close 1", "play 1", "stop 1", "seek 1 to start",
//   "status 1 length", "status 1 position", "status 1 volume",
//   "setaudio 1 volume 700", "capability 1"
// failed calls included. A failed call changes nothing.
class TestSoundDevice : public platform::SoundDevice {
 public:
  static constexpr std::uint32_t kFullVolume = 1000;

  explicit TestSoundDevice(TestEventLoop& loop) : loop_(loop) {}

  // --- platform::SoundDevice
  // Unknown paths fail with kMciFileNotFound. A failure's text is the one
  // SetErrorText gave its code, else the device's usual one, else empty.
  platform::Result<platform::SoundId> Open(const std::string& element) override;
  platform::Outcome Close(platform::SoundId device) override;
  platform::Outcome Play(platform::SoundId device) override;
  platform::Outcome Stop(platform::SoundId device) override;
  platform::Outcome SeekToStart(platform::SoundId device) override;
  platform::Result<std::uint32_t> Status(platform::SoundId device, platform::SoundStatusItem item) override;
  platform::Outcome SetVolume(platform::SoundId device, std::uint32_t volume) override;
  platform::Outcome QueryCapabilities(platform::SoundId device) override;
  platform::Failure FileNotFound() override { return FailureOf(kMciFileNotFound); }

  // --- scripting
  void AddFile(const std::string& path, std::uint32_t lengthMs);
  void FailOpen(const std::string& path, MciError code);
  // Every call of this command fails with `code` on any device. Commands are
  // the first word of the log line, and for queries "status length",
  // "status position" or "status volume" (a device that leaves volume
  // queries unanswered: FailCommand("status volume", kMciUnsupportedFunction)).
  void FailCommand(const std::string& command, MciError code);
  void ClearFailures();
  void SetErrorText(MciError code, std::string text);
  // The code with the text a failure of it carries.
  platform::Failure FailureOf(MciError code) const;

  // --- inspection
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int OpenDevices() const { return static_cast<int>(devices_.size()); }
  bool IsOpen(platform::SoundId device) const { return devices_.count(device) != 0; }
  // The newest device opened, open or not; 0 before the first.
  platform::SoundId LastDevice() const { return nextDevice_ - 1; }
  // These throw std::logic_error for a device that is not open.
  const std::string& PathOf(platform::SoundId device) const;
  // Played and neither stopped nor at its end yet.
  bool IsPlaying(platform::SoundId device) const;
  std::uint32_t PositionOf(platform::SoundId device) const;
  std::uint32_t VolumeOf(platform::SoundId device) const;

 private:
  struct Device {
    std::string path;
    std::uint32_t lengthMs = 0;
    std::uint32_t volume = kFullVolume;
    bool playing = false;
    std::uint32_t position = 0;  // while playing: the position when Play came
    std::int64_t playStartMs = 0;
  };

  // The code a call fails with; 0 when it may go ahead.
  MciError Check(platform::SoundId device, const std::string& command);
  platform::Outcome OutcomeOf(MciError code) const;
  const Device& Known(platform::SoundId device) const;
  std::uint32_t Position(const Device& device) const;

  TestEventLoop& loop_;
  std::map<std::string, std::uint32_t> files_;              // lower-case path -> length
  std::map<std::string, MciError> openFailures_;  // lower-case path
  std::map<std::string, MciError> commandFailures_;
  std::map<MciError, std::string> errorTexts_;
  std::map<platform::SoundId, Device> devices_;
  platform::SoundId nextDevice_ = 1;
  std::vector<std::string> log_;
};

}  // namespace pinewick::testing
