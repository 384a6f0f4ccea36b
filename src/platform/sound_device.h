#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pinewick::platform {

using MciError = std::uint32_t;  // 0 is success
using MciDevice = std::uint32_t;  // 0 is no device

enum class MciStatusItem { kLength, kPosition, kVolume };

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the file, the device chosen by its extension; positions in ms.
  virtual MciError Open(const std::string& element, MciDevice& device) = 0;
  virtual MciError Close(MciDevice device) = 0;
  virtual MciError Play(MciDevice device) = 0;  // notify, no wait
  virtual MciError Stop(MciDevice device) = 0;
  virtual MciError SeekToStart(MciDevice device) = 0;
  virtual MciError Status(MciDevice device, MciStatusItem item, std::uint32_t& value) = 0;
  virtual MciError SetVolume(MciDevice device, std::uint32_t volume) = 0;
  virtual MciError QueryCapabilities(MciDevice device) = 0;
  virtual std::optional<std::string> ErrorText(MciError error) = 0;
};

}  // namespace pinewick::platform
