#include "support/sound_device.h"

#include <algorithm>
#include <stdexcept>

#include "support/ascii_case.h"

namespace pinewick::testing {
namespace {

const char* ItemName(platform::MciStatusItem item) {
  switch (item) {
    case platform::MciStatusItem::kLength: return "length";
    case platform::MciStatusItem::kPosition: return "position";
    case platform::MciStatusItem::kVolume: return "volume";
  }
  return "?";
}

}  // namespace

platform::MciError TestSoundDevice::Open(const std::string& element, platform::MciDevice& device) {
  log_.push_back("open " + element);
  device = 0;
  const std::string key = LowerAscii(element);
  if (const auto failure = openFailures_.find(key); failure != openFailures_.end()) return failure->second;
  const auto file = files_.find(key);
  if (file == files_.end()) return kMciFileNotFound;
  device = nextDevice_++;
  devices_[device] = Device{element, file->second};
  return 0;
}

platform::MciError TestSoundDevice::Check(platform::MciDevice device, const std::string& command) {
  if (devices_.count(device) == 0) return kMciInvalidDeviceId;
  const auto failure = commandFailures_.find(command);
  return failure == commandFailures_.end() ? 0 : failure->second;
}

platform::MciError TestSoundDevice::Close(platform::MciDevice device) {
  log_.push_back("close " + std::to_string(device));
  const platform::MciError error = Check(device, "close");
  if (error == 0) devices_.erase(device);
  return error;
}

platform::MciError TestSoundDevice::Play(platform::MciDevice device) {
  log_.push_back("play " + std::to_string(device));
  const platform::MciError error = Check(device, "play");
  if (error != 0) return error;
  Device& d = devices_[device];
  d.position = Position(d);
  d.playStartMs = loop_.ElapsedMs();
  d.playing = true;
  return 0;
}

platform::MciError TestSoundDevice::Stop(platform::MciDevice device) {
  log_.push_back("stop " + std::to_string(device));
  const platform::MciError error = Check(device, "stop");
  if (error != 0) return error;
  Device& d = devices_[device];
  d.position = Position(d);
  d.playing = false;
  return 0;
}

platform::MciError TestSoundDevice::SeekToStart(platform::MciDevice device) {
  log_.push_back("seek " + std::to_string(device) + " to start");
  const platform::MciError error = Check(device, "seek");
  if (error != 0) return error;
  // Seeking stops a playing device, as MCI does.
  Device& d = devices_[device];
  d.position = 0;
  d.playing = false;
  return 0;
}

platform::MciError TestSoundDevice::Status(platform::MciDevice device, platform::MciStatusItem item, std::uint32_t& value) {
  log_.push_back("status " + std::to_string(device) + " " + ItemName(item));
  const platform::MciError error = Check(device, std::string("status ") + ItemName(item));
  if (error != 0) return error;
  const Device& d = devices_[device];
  switch (item) {
    case platform::MciStatusItem::kLength: value = d.lengthMs; break;
    case platform::MciStatusItem::kPosition: value = Position(d); break;
    case platform::MciStatusItem::kVolume: value = d.volume; break;
  }
  return 0;
}

platform::MciError TestSoundDevice::SetVolume(platform::MciDevice device, std::uint32_t volume) {
  log_.push_back("setaudio " + std::to_string(device) + " volume " + std::to_string(volume));
  const platform::MciError error = Check(device, "setaudio");
  if (error == 0) devices_[device].volume = volume;
  return error;
}

platform::MciError TestSoundDevice::QueryCapabilities(platform::MciDevice device) {
  log_.push_back("capability " + std::to_string(device));
  return Check(device, "capability");
}

std::optional<std::string> TestSoundDevice::ErrorText(platform::MciError error) {
  if (const auto custom = errorTexts_.find(error); custom != errorTexts_.end()) return custom->second;
  switch (error) {
    case kMciInvalidDeviceId: return "The device identifier given is not one of an open device.";
    case kMciUnsupportedFunction: return "The device driver cannot carry out this command.";
    case kMciFileNotFound: return "The specified file cannot be found. Make sure the path and filename are correct.";
    case kMciDeviceNotReady: return "The device is not ready.";
    default: return std::nullopt;
  }
}

void TestSoundDevice::AddFile(const std::string& path, std::uint32_t lengthMs) { files_[LowerAscii(path)] = lengthMs; }

void TestSoundDevice::FailOpen(const std::string& path, platform::MciError code) { openFailures_[LowerAscii(path)] = code; }

void TestSoundDevice::FailCommand(const std::string& command, platform::MciError code) { commandFailures_[command] = code; }

void TestSoundDevice::ClearFailures() {
  openFailures_.clear();
  commandFailures_.clear();
}

void TestSoundDevice::SetErrorText(platform::MciError code, std::string text) { errorTexts_[code] = std::move(text); }

std::uint32_t TestSoundDevice::Position(const Device& device) const {
  if (!device.playing) return device.position;
  const std::int64_t played = loop_.ElapsedMs() - device.playStartMs;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(device.lengthMs, device.position + played));
}

const TestSoundDevice::Device& TestSoundDevice::Known(platform::MciDevice device) const {
  const auto it = devices_.find(device);
  if (it == devices_.end()) throw std::logic_error("TestSoundDevice: device " + std::to_string(device) + " is not open");
  return it->second;
}

const std::string& TestSoundDevice::PathOf(platform::MciDevice device) const { return Known(device).path; }
bool TestSoundDevice::IsPlaying(platform::MciDevice device) const {
  const Device& d = Known(device);
  return d.playing && Position(d) < d.lengthMs;
}
std::uint32_t TestSoundDevice::PositionOf(platform::MciDevice device) const { return Position(Known(device)); }
std::uint32_t TestSoundDevice::VolumeOf(platform::MciDevice device) const { return Known(device).volume; }

}  // namespace pinewick::testing
