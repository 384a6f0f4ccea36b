/*
 * Simulates MCI sound devices against the test loop's clock, without sound data. Each device call
 * logs its command line first, then looks for a failure, unknown device or scripted, and only then
 * touches state, so a refused call still shows in the log. Playing runs no timer: Play notes the
 * loop's time, and Position works out the rest whenever it is asked. The inspection methods read
 * the same devices without logging.
 */
#include "support/sound_device.h"

#include <algorithm>
#include <stdexcept>

#include "base/ascii_case.h"

namespace pinewick::testing {
namespace {

// These words go into the log and also form the keys Status checks against commandFailures_, so a
// change here must match what tests pass to FailCommand.
const char* ItemName(platform::SoundStatusItem item) {
  switch (item) {
    case platform::SoundStatusItem::kLength: return "length";
    case platform::SoundStatusItem::kPosition: return "position";
    case platform::SoundStatusItem::kVolume: return "volume";
  }
  return "?";
}

}  // namespace

platform::Result<platform::SoundId> TestSoundDevice::Open(const std::string& element) {
  log_.push_back("open " + element);
  const std::string key = LowerAscii(element);
  // A scripted failure wins even over a path that AddFile knows, and a failed open uses up no id.
  if (const auto failure = openFailures_.find(key); failure != openFailures_.end()) {
    return FailureOf(failure->second);
  }
  const auto file = files_.find(key);
  if (file == files_.end()) return FailureOf(kMciFileNotFound);
  const platform::SoundId device = nextDevice_++;
  // The length is copied, so a later AddFile for the same path leaves devices already open as they
  // are.
  devices_[device] = Device{element, file->second};
  return device;
}

MciError TestSoundDevice::Check(platform::SoundId device, const std::string& command) {
  // An id that is not open is reported before any scripted failure. A scripted code of 0 counts as
  // none, since 0 means go ahead.
  if (devices_.count(device) == 0) return kMciInvalidDeviceId;
  const auto failure = commandFailures_.find(command);
  return failure == commandFailures_.end() ? 0 : failure->second;
}

platform::Outcome TestSoundDevice::OutcomeOf(MciError code) const {
  if (code == 0) return std::nullopt;
  return FailureOf(code);
}

platform::Outcome TestSoundDevice::Close(platform::SoundId device) {
  log_.push_back("close " + std::to_string(device));
  const MciError error = Check(device, "close");
  // A scripted close failure leaves the device open and usable.
  if (error == 0) devices_.erase(device);
  return OutcomeOf(error);
}

platform::Outcome TestSoundDevice::Play(platform::SoundId device) {
  log_.push_back("play " + std::to_string(device));
  if (const MciError error = Check(device, "play")) return FailureOf(error);
  Device& d = devices_[device];
  // Takes in the time already played before the start time is reset: Play at 1000 ms from position
  // 0 and again at 1400 gives position 400 and start 1400. A device at its end stays there, as
  // Play does not rewind; SeekToStart does.
  d.position = Position(d);
  d.playStartMs = loop_.ElapsedMs();
  d.playing = true;
  return std::nullopt;
}

platform::Outcome TestSoundDevice::Stop(platform::SoundId device) {
  log_.push_back("stop " + std::to_string(device));
  if (const MciError error = Check(device, "stop")) return FailureOf(error);
  Device& d = devices_[device];
  // Must come before playing is cleared, as Position would then return the stale starting point.
  d.position = Position(d);
  d.playing = false;
  return std::nullopt;
}

platform::Outcome TestSoundDevice::SeekToStart(platform::SoundId device) {
  log_.push_back("seek " + std::to_string(device) + " to start");
  if (const MciError error = Check(device, "seek")) return FailureOf(error);
  // Seeking stops a playing device, as MCI does.
  Device& d = devices_[device];
  d.position = 0;
  d.playing = false;
  return std::nullopt;
}

platform::Result<std::uint32_t> TestSoundDevice::Status(platform::SoundId device, platform::SoundStatusItem item) {
  log_.push_back("status " + std::to_string(device) + " " + ItemName(item));
  if (const MciError error = Check(device, std::string("status ") + ItemName(item))) return FailureOf(error);
  const Device& d = devices_[device];
  switch (item) {
    case platform::SoundStatusItem::kLength: return d.lengthMs;
    case platform::SoundStatusItem::kPosition: return Position(d);
    case platform::SoundStatusItem::kVolume: return d.volume;
  }
  return FailureOf(kMciUnsupportedFunction);
}

platform::Outcome TestSoundDevice::SetVolume(platform::SoundId device, std::uint32_t volume) {
  log_.push_back("setaudio " + std::to_string(device) + " volume " + std::to_string(volume));
  const MciError error = Check(device, "setaudio");
  if (error == 0) devices_[device].volume = volume;
  return OutcomeOf(error);
}

platform::Outcome TestSoundDevice::QueryCapabilities(platform::SoundId device) {
  log_.push_back("capability " + std::to_string(device));
  return OutcomeOf(Check(device, "capability"));
}

platform::Failure TestSoundDevice::FailureOf(MciError code) const {
  if (const auto custom = errorTexts_.find(code); custom != errorTexts_.end()) return {code, custom->second};
  switch (code) {
    case kMciInvalidDeviceId: return {code, "The device identifier given is not one of an open device."};
    case kMciUnsupportedFunction: return {code, "The device driver cannot carry out this command."};
    case kMciFileNotFound:
      return {code, "The specified file cannot be found. Make sure the path and filename are correct."};
    case kMciDeviceNotReady: return {code, "The device is not ready."};
    default: return {code, ""};
  }
}

void TestSoundDevice::AddFile(const std::string& path, std::uint32_t lengthMs) { files_[LowerAscii(path)] = lengthMs; }

void TestSoundDevice::FailOpen(const std::string& path, MciError code) { openFailures_[LowerAscii(path)] = code; }

void TestSoundDevice::FailCommand(const std::string& command, MciError code) { commandFailures_[command] = code; }

void TestSoundDevice::ClearFailures() {
  openFailures_.clear();
  commandFailures_.clear();
}

void TestSoundDevice::SetErrorText(MciError code, std::string text) { errorTexts_[code] = std::move(text); }

std::uint32_t TestSoundDevice::Position(const Device& device) const {
  if (!device.playing) return device.position;
  const std::int64_t played = loop_.ElapsedMs() - device.playStartMs;
  // The sum is taken in 64 bits and capped before narrowing. With length 5000, position 1000 and
  // start 200, the loop at 700 gives 1500 and at 10000 gives 5000.
  return static_cast<std::uint32_t>(std::min<std::int64_t>(device.lengthMs, device.position + played));
}

const TestSoundDevice::Device& TestSoundDevice::Known(platform::SoundId device) const {
  const auto it = devices_.find(device);
  if (it == devices_.end()) throw std::logic_error("TestSoundDevice: device " + std::to_string(device) + " is not open");
  return it->second;
}

const std::string& TestSoundDevice::PathOf(platform::SoundId device) const { return Known(device).path; }
bool TestSoundDevice::IsPlaying(platform::SoundId device) const {
  const Device& d = Known(device);
  // Nothing clears the flag when the sound runs out, so the position decides; a file of length 0
  // never counts as playing.
  return d.playing && Position(d) < d.lengthMs;
}
std::uint32_t TestSoundDevice::PositionOf(platform::SoundId device) const { return Position(Known(device)); }
std::uint32_t TestSoundDevice::VolumeOf(platform::SoundId device) const { return Known(device).volume; }

}  // namespace pinewick::testing
