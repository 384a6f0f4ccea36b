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
inline constexpr platform::MciError kMciInvalidDeviceId = 257;
inline constexpr platform::MciError kMciUnsupportedFunction = 274;
inline constexpr platform::MciError kMciFileNotFound = 275;
inline constexpr platform::MciError kMciDeviceNotReady = 276;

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
  // Unknown paths fail with kMciFileNotFound; `device` is 0 after a failure.
  platform::MciError Open(const std::string& element, platform::MciDevice& device) override;
  platform::MciError Close(platform::MciDevice device) override;
  platform::MciError Play(platform::MciDevice device) override;
  platform::MciError Stop(platform::MciDevice device) override;
  platform::MciError SeekToStart(platform::MciDevice device) override;
  // A failed query leaves `value` untouched.
  platform::MciError Status(platform::MciDevice device, platform::MciStatusItem item, std::uint32_t& value) override;
  platform::MciError SetVolume(platform::MciDevice device, std::uint32_t volume) override;
  platform::MciError QueryCapabilities(platform::MciDevice device) override;
  std::optional<std::string> ErrorText(platform::MciError error) override;

  // --- scripting
  void AddFile(const std::string& path, std::uint32_t lengthMs);
  void FailOpen(const std::string& path, platform::MciError code);
  // Every call of this command fails with `code` on any device. Commands are
  // the first word of the log line, and for queries "status length",
  // "status position" or "status volume" (a device that leaves volume
  // queries unanswered: FailCommand("status volume", kMciUnsupportedFunction)).
  void FailCommand(const std::string& command, platform::MciError code);
  void ClearFailures();
  void SetErrorText(platform::MciError code, std::string text);

  // --- inspection
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  int OpenDevices() const { return static_cast<int>(devices_.size()); }
  bool IsOpen(platform::MciDevice device) const { return devices_.count(device) != 0; }
  // The newest device opened, open or not; 0 before the first.
  platform::MciDevice LastDevice() const { return nextDevice_ - 1; }
  // These throw std::logic_error for a device that is not open.
  const std::string& PathOf(platform::MciDevice device) const;
  // Played and neither stopped nor at its end yet.
  bool IsPlaying(platform::MciDevice device) const;
  std::uint32_t PositionOf(platform::MciDevice device) const;
  std::uint32_t VolumeOf(platform::MciDevice device) const;

 private:
  struct Device {
    std::string path;
    std::uint32_t lengthMs = 0;
    std::uint32_t volume = kFullVolume;
    bool playing = false;
    std::uint32_t position = 0;  // while playing: the position when Play came
    std::int64_t playStartMs = 0;
  };

  // The device of a call, or the code the call fails with.
  platform::MciError Check(platform::MciDevice device, const std::string& command);
  const Device& Known(platform::MciDevice device) const;
  std::uint32_t Position(const Device& device) const;

  TestEventLoop& loop_;
  std::map<std::string, std::uint32_t> files_;              // lower-case path -> length
  std::map<std::string, platform::MciError> openFailures_;  // lower-case path
  std::map<std::string, platform::MciError> commandFailures_;
  std::map<platform::MciError, std::string> errorTexts_;
  std::map<platform::MciDevice, Device> devices_;
  platform::MciDevice nextDevice_ = 1;
  std::vector<std::string> log_;
};

}  // namespace pinewick::testing
