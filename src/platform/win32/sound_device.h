#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <map>
#include <optional>
#include <string>

#include "platform/sound_device.h"
#include "platform/win32/handles.h"

namespace pinewick::win32 {

// An MCI device opened by this program; closing stops it too.
struct MciDeviceTraits {
  using Handle = MCIDEVICEID;
  static Handle Null() { return 0; }
  static void Free(Handle h) { mciSendCommandA(h, MCI_CLOSE, MCI_WAIT, 0); }
};
using UniqueMciDevice = UniqueHandle<MciDeviceTraits>;

// The multimedia control interface (MCI). Every device this object opened and
// did not close is closed with it; commands name its own hidden window as
// their callback, where the end-of-play notices arrive and are ignored.
class Win32SoundDevice final : public platform::SoundDevice {
 public:
  Win32SoundDevice();
  Win32SoundDevice(const Win32SoundDevice&) = delete;
  Win32SoundDevice& operator=(const Win32SoundDevice&) = delete;
  ~Win32SoundDevice() override;

  // No device type: MCI picks the driver by the file's extension.
  platform::MciError Open(const std::string& element, platform::MciDevice& device) override;
  platform::MciError Close(platform::MciDevice device) override;
  platform::MciError Play(platform::MciDevice device) override;
  platform::MciError Stop(platform::MciDevice device) override;
  platform::MciError SeekToStart(platform::MciDevice device) override;
  platform::MciError Status(platform::MciDevice device, platform::MciStatusItem item, std::uint32_t& value) override;
  platform::MciError SetVolume(platform::MciDevice device, std::uint32_t volume) override;
  // What a player asks to decide its controls; the first refusal is the answer.
  platform::MciError QueryCapabilities(platform::MciDevice device) override;
  // nullopt when the system has no text for the code.
  std::optional<std::string> ErrorText(platform::MciError error) override;

  HWND NotifyWindow() const { return window_.Get(); }
  int OpenDeviceCount() const { return static_cast<int>(devices_.size()); }

 private:
  DWORD_PTR Callback() const { return reinterpret_cast<DWORD_PTR>(window_.Get()); }

  UniqueWindow window_;
  // Declared after the window, so the devices close before it goes.
  std::map<platform::MciDevice, UniqueMciDevice> devices_;
};

}  // namespace pinewick::win32
