#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <map>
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

// The code with the device's text for it; the text is empty when the system
// has none (success, a driver's private code, nonsense).
platform::Failure MciFailure(DWORD code);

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
  platform::Result<platform::SoundId> Open(const std::string& element) override;
  platform::Outcome Close(platform::SoundId sound) override;
  platform::Outcome Play(platform::SoundId sound) override;
  platform::Outcome Stop(platform::SoundId sound) override;
  platform::Outcome SeekToStart(platform::SoundId sound) override;
  platform::Result<std::uint32_t> Status(platform::SoundId sound, platform::SoundStatusItem item) override;
  platform::Outcome SetVolume(platform::SoundId sound, std::uint32_t volume) override;
  // What a player asks to decide its controls; the first refusal is the answer.
  platform::Outcome QueryCapabilities(platform::SoundId sound) override;
  // MCIERR_FILE_NOT_FOUND with its text.
  platform::Failure FileNotFound() override;

  HWND NotifyWindow() const { return window_.Get(); }
  int OpenDeviceCount() const { return static_cast<int>(devices_.size()); }

 private:
  DWORD_PTR Callback() const { return reinterpret_cast<DWORD_PTR>(window_.Get()); }

  UniqueWindow window_;
  // Declared after the window, so the devices close before it goes.
  std::map<platform::SoundId, UniqueMciDevice> devices_;
};

}  // namespace pinewick::win32
