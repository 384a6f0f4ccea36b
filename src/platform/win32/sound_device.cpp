#include "platform/win32/sound_device.h"

#include <mmsystem.h>
// mmsystem.h first: digitalv.h builds on it.
#include <digitalv.h>

#include <array>

namespace pinewick::win32 {

namespace {

constexpr const char* kWindowClass = "PinewickMciNotify";
constexpr std::size_t kErrorTextSize = 4096;

HWND MakeMessageWindow() {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kWindowClass;
  // A second device finds the class already there.
  RegisterClassExA(&windowClass);
  return CreateWindowExA(0, kWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
}

template <typename Parms>
platform::MciError Send(platform::MciDevice device, UINT command, DWORD flags, Parms& parms) {
  return mciSendCommandA(static_cast<MCIDEVICEID>(device), command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}

}  // namespace

Win32SoundDevice::Win32SoundDevice() : window_(MakeMessageWindow()) {}

Win32SoundDevice::~Win32SoundDevice() = default;

platform::MciError Win32SoundDevice::Open(const std::string& element, platform::MciDevice& device) {
  MCI_OPEN_PARMSA parms{};
  parms.dwCallback = Callback();
  parms.lpstrElementName = element.c_str();
  const platform::MciError error = Send(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, parms);
  // A failed open may still leave an identifier in the record.
  device = error == 0 ? parms.wDeviceID : 0;
  if (device != 0) devices_.insert_or_assign(device, UniqueMciDevice(parms.wDeviceID));
  return error;
}

platform::MciError Win32SoundDevice::Close(platform::MciDevice device) {
  MCI_GENERIC_PARMS parms{};
  parms.dwCallback = Callback();
  const platform::MciError error = Send(device, MCI_CLOSE, MCI_WAIT, parms);
  if (error == 0) {
    if (const auto it = devices_.find(device); it != devices_.end()) {
      it->second.Release();
      devices_.erase(it);
    }
  }
  return error;
}

platform::MciError Win32SoundDevice::Play(platform::MciDevice device) {
  MCI_PLAY_PARMS parms{};
  parms.dwCallback = Callback();
  return Send(device, MCI_PLAY, MCI_NOTIFY, parms);
}

platform::MciError Win32SoundDevice::Stop(platform::MciDevice device) {
  MCI_GENERIC_PARMS parms{};
  parms.dwCallback = Callback();
  return Send(device, MCI_STOP, MCI_WAIT, parms);
}

platform::MciError Win32SoundDevice::SeekToStart(platform::MciDevice device) {
  MCI_SEEK_PARMS parms{};
  parms.dwCallback = Callback();
  return Send(device, MCI_SEEK, MCI_WAIT | MCI_SEEK_TO_START, parms);
}

platform::MciError Win32SoundDevice::Status(platform::MciDevice device, platform::MciStatusItem item,
                                          std::uint32_t& value) {
  MCI_STATUS_PARMS parms{};
  DWORD flags = MCI_STATUS_ITEM;
  switch (item) {
    case platform::MciStatusItem::kLength:
      parms.dwItem = MCI_STATUS_LENGTH;
      flags |= MCI_WAIT;
      parms.dwCallback = Callback();
      break;
    case platform::MciStatusItem::kPosition:
      parms.dwItem = MCI_STATUS_POSITION;
      flags |= MCI_WAIT;
      parms.dwCallback = Callback();
      break;
    case platform::MciStatusItem::kVolume:
      // Asked as the volume routine of the digital-video devices asks it.
      parms.dwItem = MCI_DGV_STATUS_VOLUME;
      break;
  }
  const platform::MciError error = Send(device, MCI_STATUS, flags, parms);
  if (error == 0) value = static_cast<std::uint32_t>(parms.dwReturn);
  return error;
}

platform::MciError Win32SoundDevice::SetVolume(platform::MciDevice device, std::uint32_t volume) {
  MCI_DGV_SETAUDIO_PARMSA parms{};
  parms.dwItem = MCI_DGV_SETAUDIO_VOLUME;
  parms.dwValue = volume;
  return Send(device, MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE, parms);
}

platform::MciError Win32SoundDevice::QueryCapabilities(platform::MciDevice device) {
  static constexpr std::array<DWORD, 4> kItems = {MCI_GETDEVCAPS_CAN_PLAY, MCI_GETDEVCAPS_CAN_RECORD,
                                                  MCI_GETDEVCAPS_CAN_EJECT, MCI_GETDEVCAPS_HAS_VIDEO};
  for (const DWORD item : kItems) {
    MCI_GETDEVCAPS_PARMS parms{};
    parms.dwCallback = Callback();
    parms.dwItem = item;
    if (const platform::MciError error = Send(device, MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, parms)) {
      return error;
    }
  }
  return 0;
}

std::optional<std::string> Win32SoundDevice::ErrorText(platform::MciError error) {
  std::array<char, kErrorTextSize> text{};
  if (!mciGetErrorStringA(error, text.data(), static_cast<UINT>(text.size())) || text[0] == '\0') {
    return std::nullopt;
  }
  return std::string(text.data());
}

}  // namespace pinewick::win32
