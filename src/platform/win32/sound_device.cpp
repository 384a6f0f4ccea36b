/*
 * Plays sounds by sending MCI commands, each with its own parameter record, through the Send
 * helper. Open yields the device identifier that the other commands take, and devices_ keeps it so
 * that a device left open is closed with the object. MCI errors come back as a Failure carrying
 * the system's text, and an empty Outcome means success.
 */
#include "platform/win32/sound_device.h"

#include <mmsystem.h>
// mmsystem.h first: digitalv.h builds on it.
#include <digitalv.h>

#include <array>

namespace pinewick::win32 {

namespace {

constexpr const char* kWindowClass = "PinewickMciNotify";
constexpr std::size_t kErrorTextSize = 4096;

// HWND_MESSAGE makes a message-only window: it is not shown and gets no broadcasts. DefWindowProcA
// does nothing with the notices that arrive.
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

// A template because each command has its own record type, while MCI takes the address of any of
// them as a plain number.
template <typename Parms>
MCIERROR Send(platform::SoundId sound, UINT command, DWORD flags, Parms& parms) {
  return mciSendCommandA(static_cast<MCIDEVICEID>(sound), command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}

platform::Outcome OutcomeOf(MCIERROR error) {
  if (error == 0) return std::nullopt;
  return MciFailure(error);
}

}  // namespace

platform::Failure MciFailure(DWORD code) {
  std::array<char, kErrorTextSize> text{};
  if (!mciGetErrorStringA(code, text.data(), static_cast<UINT>(text.size()))) text[0] = '\0';
  return {code, std::string(text.data())};
}

Win32SoundDevice::Win32SoundDevice() : window_(MakeMessageWindow()) {}

Win32SoundDevice::~Win32SoundDevice() = default;

// The command goes to device 0, as there is no identifier before the open. MCI_WAIT holds the call
// until the open is done, so wDeviceID can be read straight after.
platform::Result<platform::SoundId> Win32SoundDevice::Open(const std::string& element) {
  MCI_OPEN_PARMSA parms{};
  parms.dwCallback = Callback();
  parms.lpstrElementName = element.c_str();
  // A failed open may still leave an identifier in the record: it is no device.
  if (const MCIERROR error = Send(0, MCI_OPEN, MCI_WAIT | MCI_OPEN_ELEMENT, parms)) return MciFailure(error);
  devices_.insert_or_assign(parms.wDeviceID, UniqueMciDevice(parms.wDeviceID));
  return platform::SoundId{parms.wDeviceID};
}

platform::Outcome Win32SoundDevice::Close(platform::SoundId sound) {
  MCI_GENERIC_PARMS parms{};
  parms.dwCallback = Callback();
  const MCIERROR error = Send(sound, MCI_CLOSE, MCI_WAIT, parms);
  if (error == 0) {
    if (const auto it = devices_.find(sound); it != devices_.end()) {
      // MCI has closed the device already, so the identifier is given up first; erasing the entry
      // while it still owned it would send a second MCI_CLOSE. After a failed close the entry
      // stays, and the destructor tries again.
      it->second.Release();
      devices_.erase(it);
    }
  }
  return OutcomeOf(error);
}

platform::Outcome Win32SoundDevice::Play(platform::SoundId sound) {
  MCI_PLAY_PARMS parms{};
  parms.dwCallback = Callback();
  // Without MCI_WAIT this returns once playing has begun, so the result tells only whether the
  // start worked. No start position is given: playing goes on from the current one, and
  // SeekToStart must come first to hear a sound again from the beginning.
  return OutcomeOf(Send(sound, MCI_PLAY, MCI_NOTIFY, parms));
}

platform::Outcome Win32SoundDevice::Stop(platform::SoundId sound) {
  MCI_GENERIC_PARMS parms{};
  parms.dwCallback = Callback();
  return OutcomeOf(Send(sound, MCI_STOP, MCI_WAIT, parms));
}

platform::Outcome Win32SoundDevice::SeekToStart(platform::SoundId sound) {
  MCI_SEEK_PARMS parms{};
  parms.dwCallback = Callback();
  return OutcomeOf(Send(sound, MCI_SEEK, MCI_WAIT | MCI_SEEK_TO_START, parms));
}

platform::Result<std::uint32_t> Win32SoundDevice::Status(platform::SoundId sound, platform::SoundStatusItem item) {
  MCI_STATUS_PARMS parms{};
  DWORD flags = MCI_STATUS_ITEM;
  switch (item) {
    case platform::SoundStatusItem::kLength:
      parms.dwItem = MCI_STATUS_LENGTH;
      flags |= MCI_WAIT;
      parms.dwCallback = Callback();
      break;
    case platform::SoundStatusItem::kPosition:
      parms.dwItem = MCI_STATUS_POSITION;
      flags |= MCI_WAIT;
      parms.dwCallback = Callback();
      break;
    case platform::SoundStatusItem::kVolume:
      // Asked as the volume routine of the digital-video devices asks it.
      parms.dwItem = MCI_DGV_STATUS_VOLUME;
      break;
  }
  if (const MCIERROR error = Send(sound, MCI_STATUS, flags, parms)) return MciFailure(error);
  // Length and position are in the device's current time format, which nothing here sets. dwReturn
  // is pointer-sized, so a 64-bit build keeps its low 32 bits.
  return static_cast<std::uint32_t>(parms.dwReturn);
}

platform::Outcome Win32SoundDevice::SetVolume(platform::SoundId sound, std::uint32_t volume) {
  MCI_DGV_SETAUDIO_PARMSA parms{};
  parms.dwItem = MCI_DGV_SETAUDIO_VOLUME;
  parms.dwValue = volume;
  // Each flag marks one field of the record as filled in: the first dwItem, the second dwValue.
  return OutcomeOf(Send(sound, MCI_SETAUDIO, MCI_DGV_SETAUDIO_ITEM | MCI_DGV_SETAUDIO_VALUE, parms));
}

platform::Outcome Win32SoundDevice::QueryCapabilities(platform::SoundId sound) {
  static constexpr std::array<DWORD, 4> kItems = {MCI_GETDEVCAPS_CAN_PLAY, MCI_GETDEVCAPS_CAN_RECORD,
                                                  MCI_GETDEVCAPS_CAN_EJECT, MCI_GETDEVCAPS_HAS_VIDEO};
  // The answers in dwReturn are dropped; what counts is whether the device accepts each question.
  for (const DWORD item : kItems) {
    MCI_GETDEVCAPS_PARMS parms{};
    parms.dwCallback = Callback();
    parms.dwItem = item;
    if (const MCIERROR error = Send(sound, MCI_GETDEVCAPS, MCI_WAIT | MCI_GETDEVCAPS_ITEM, parms)) {
      return MciFailure(error);
    }
  }
  return std::nullopt;
}

// Builds the failure from the code alone, without sending a command to a device.
platform::Failure Win32SoundDevice::FileNotFound() { return MciFailure(MCIERR_FILE_NOT_FOUND); }

}  // namespace pinewick::win32
