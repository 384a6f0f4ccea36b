#pragma once

#include <cstdint>
#include <string>

#include "platform/failure.h"

namespace pinewick::platform {

using SoundId = std::uint32_t;  // 0 is no sound

enum class SoundStatusItem { kLength, kPosition, kVolume };

// The system's sound device: one open file per id. A failure carries the
// device's own code and text (empty when the device has none). No call throws.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the file, the device chosen by its extension; positions in ms.
  virtual Result<SoundId> Open(const std::string& element) = 0;
  virtual Outcome Close(SoundId sound) = 0;
  virtual Outcome Play(SoundId sound) = 0;  // notify, no wait
  virtual Outcome Stop(SoundId sound) = 0;
  virtual Outcome SeekToStart(SoundId sound) = 0;
  virtual Result<std::uint32_t> Status(SoundId sound, SoundStatusItem item) = 0;
  virtual Outcome SetVolume(SoundId sound, std::uint32_t volume) = 0;
  virtual Outcome QueryCapabilities(SoundId sound) = 0;
  // What Open reports for a file that does not exist, for a caller that
  // refuses a name before the device sees it.
  virtual Failure FileNotFound() = 0;
};

}  // namespace pinewick::platform
