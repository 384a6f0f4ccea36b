#include "platform/win32/sound_device.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/error_text.h"
#include "support/mp3_frames.h"
#include "support/read_file.h"
#include "support/platform.h"
#include "temp_folder.h"
#include "ui/application.h"
#include "ui/media_player.h"
#include "ui/mpvolume.h"

namespace pinewick::win32 {
namespace {

using platform::SoundStatusItem;

const std::string kSounds = WindowsPath(PINEWICK_SOUNDS_DIR);
const std::string kJingleBells = kSounds + "\\JingleBells.mp3";

std::uint32_t StatusOf(Win32SoundDevice& sound, platform::SoundId device, SoundStatusItem item) {
  const platform::Result<std::uint32_t> value = sound.Status(device, item);
  EXPECT_TRUE(value.Ok()) << value.Error().text;
  return value ? value.Value() : 0xdeadbeef;
}

// Opens a file that must play.
platform::SoundId OpenOrFail(Win32SoundDevice& sound, const std::string& path) {
  const platform::Result<platform::SoundId> device = sound.Open(path);
  EXPECT_TRUE(device.Ok()) << device.Error().text;
  return device ? device.Value() : 0;
}

const platform::Outcome kDone = std::nullopt;

// The next notice MCI posts to the device's window, waiting up to `ms`.
std::optional<WPARAM> NextNotice(HWND window, int ms) {
  const DWORD start = GetTickCount();
  MSG message{};
  while (GetTickCount() - start < static_cast<DWORD>(ms)) {
    if (PeekMessageA(&message, window, MM_MCINOTIFY, MM_MCINOTIFY, PM_REMOVE)) return message.wParam;
    Sleep(10);
  }
  return std::nullopt;
}

TEST(MciSoundDeviceTest, PlaysAnMp3AndTellsWhereItStands) {
  const double fileMs = testing::ScanMp3(testing::ReadFileBytes(kJingleBells)).Seconds() * 1000.0;

  Win32SoundDevice sound;
  const platform::SoundId device = OpenOrFail(sound, kJingleBells);
  ASSERT_NE(device, 0u);
  EXPECT_EQ(sound.OpenDeviceCount(), 1);

  // The device's own format is milliseconds; the decoder may trim the encoder's padding.
  EXPECT_NEAR(StatusOf(sound, device, SoundStatusItem::kLength), fileMs, 100.0);
  EXPECT_EQ(StatusOf(sound, device, SoundStatusItem::kPosition), 0u);
  EXPECT_EQ(sound.QueryCapabilities(device), kDone);

  ASSERT_EQ(sound.Play(device), kDone);
  Sleep(400);
  const std::uint32_t early = StatusOf(sound, device, SoundStatusItem::kPosition);
  Sleep(400);
  const std::uint32_t later = StatusOf(sound, device, SoundStatusItem::kPosition);
  EXPECT_GT(early, 0u);
  EXPECT_GT(later, early);
  EXPECT_LT(later, fileMs);

  ASSERT_EQ(sound.Stop(device), kDone);
  const std::uint32_t stopped = StatusOf(sound, device, SoundStatusItem::kPosition);
  Sleep(300);
  EXPECT_EQ(StatusOf(sound, device, SoundStatusItem::kPosition), stopped) << "still playing after Stop";

  ASSERT_EQ(sound.Play(device), kDone);
  Sleep(300);
  ASSERT_EQ(sound.SeekToStart(device), kDone);
  EXPECT_EQ(StatusOf(sound, device, SoundStatusItem::kPosition), 0u);

  ASSERT_EQ(sound.Close(device), kDone);
  EXPECT_EQ(sound.OpenDeviceCount(), 0);
  const platform::Failure invalidId = MciFailure(MCIERR_INVALID_DEVICE_ID);
  const auto position = sound.Status(device, SoundStatusItem::kPosition);
  ASSERT_FALSE(position.Ok());
  EXPECT_EQ(position.Error(), invalidId);
  EXPECT_EQ(sound.Close(device), invalidId);
}

TEST(MciSoundDeviceTest, VolumeIsSetAndReportedOrRefused) {
  Win32SoundDevice sound;
  const platform::SoundId device = OpenOrFail(sound, kJingleBells);
  ASSERT_NE(device, 0u);
  EXPECT_EQ(sound.SetVolume(device, 700), kDone);
  // Wine's MPEG device takes a volume but cannot report one; the player then
  // answers with the volume it set last.
  const platform::Result<std::uint32_t> volume = sound.Status(device, SoundStatusItem::kVolume);
  if (volume.Ok()) {
    EXPECT_EQ(volume.Value(), 700u);
  } else {
    EXPECT_FALSE(volume.Error().text.empty()) << volume.Error().code;
  }
  EXPECT_EQ(sound.Close(device), kDone);
  EXPECT_EQ(sound.SetVolume(device, 700), MciFailure(MCIERR_INVALID_DEVICE_ID));
}

// The end of a play is told to the device's own window; a stop cuts it short.
TEST(MciSoundDeviceTest, PlayNotifiesItsOwnWindow) {
  Win32SoundDevice sound;
  ASSERT_NE(sound.NotifyWindow(), nullptr);
  const platform::SoundId device = OpenOrFail(sound, kJingleBells);
  ASSERT_NE(device, 0u);
  ASSERT_EQ(sound.Play(device), kDone);
  Sleep(200);
  ASSERT_EQ(sound.Stop(device), kDone);
  EXPECT_EQ(NextNotice(sound.NotifyWindow(), 2000), std::optional<WPARAM>(MCI_NOTIFY_ABORTED));
  EXPECT_EQ(sound.Close(device), kDone);
}

TEST(MciSoundDeviceTest, DevicesCloseWithTheObject) {
  platform::SoundId device = 0;
  {
    Win32SoundDevice sound;
    device = OpenOrFail(sound, kJingleBells);
    ASSERT_NE(device, 0u);
    ASSERT_EQ(sound.Play(device), kDone);
  }
  MCI_STATUS_PARMS parms{};
  parms.dwItem = MCI_STATUS_MODE;
  EXPECT_EQ(mciSendCommandA(device, MCI_STATUS, MCI_WAIT | MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&parms)),
            MCIERR_INVALID_DEVICE_ID);
}

TEST(MciSoundDeviceTest, FilesThatCannotPlayFailWithTheSystemsText) {
  const TempFolder folder;
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'm', 'p', '3', 0, 0xff, 0x13};
  struct Case {
    const char* label;
    std::string path;
    DWORD error;
    std::string text;
  };
  // Wine's MPEG device reports any file it cannot build playback for as an
  // internal error, a missing one included.
  const Case cases[] = {
      {"missing file", folder.Path() + "\\Missing.mp3", MCIERR_INTERNAL,
       "A problem occurred in initializing MCI. Try restarting Windows."},
      {"garbage named .mp3", folder.Write("Corrupt.mp3", garbage), MCIERR_INTERNAL,
       "A problem occurred in initializing MCI. Try restarting Windows."},
      {"no device for the extension", folder.Write("Chime.pinewick", garbage), MCIERR_EXTENSION_NOT_FOUND,
       "Cannot determine the device type from the given filename extension."},
  };
  Win32SoundDevice sound;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const platform::Result<platform::SoundId> device = sound.Open(c.path);
    ASSERT_FALSE(device.Ok()) << "opened as " << device.Value();
    EXPECT_EQ(device.Error().code, c.error);
    EXPECT_EQ(device.Error().text, c.text);
  }
  EXPECT_EQ(sound.OpenDeviceCount(), 0);
}

TEST(MciSoundDeviceTest, FailureTextOnlyForCodesTheSystemKnows) {
  struct Case {
    DWORD error;
    std::string text;
  };
  const Case cases[] = {
      {MCIERR_INVALID_DEVICE_ID, "Invalid MCI device ID. Use the ID returned when opening the MCI device."},
      {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command."},
      {0, ""},
      {MCIERR_CUSTOM_DRIVER_BASE + 1, ""},
      {0xfedcba98, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(MciFailure(c.error), (platform::Failure{c.error, c.text}));
  }
}

// A name the program refuses before the device sees it is reported as the
// device reports a missing file.
TEST(MciSoundDeviceTest, FileNotFoundIsTheDevicesOwnFailure) {
  Win32SoundDevice sound;
  // Wine's wording; the message table of Windows puts it its own way.
  const platform::Failure failure = sound.FileNotFound();
  EXPECT_EQ(failure.code, static_cast<std::uint32_t>(MCIERR_FILE_NOT_FOUND));
  EXPECT_EQ(failure.text, "Cannot find the specified file. Make sure the path and filename are correct.");
}

// The program's player over the real device; every other service is the
// test platform's, since the player uses none of them.
TEST(MciSoundDeviceTest, MediaPlayerOverTheRealDevice) {
  const double fileMs = testing::ScanMp3(testing::ReadFileBytes(kJingleBells)).Seconds() * 1000.0;
  testing::TestPlatform fakes;
  Win32SoundDevice sound;
  platform::Platform os = fakes.Table();
  platform::Platform table{os.loop,  os.window, os.appWindow, os.tray,   os.menus, os.registry, sound,
                           os.shell, os.files,  os.clock,     os.screen, os.locale, os.text,   os.dialogs,
                           os.instance};
  ui::Application app(table);
  {
    ui::MediaPlayer player(app);
    player.fileName = kJingleBells;
    player.Open();
    ASSERT_TRUE(player.IsOpen());
    EXPECT_NEAR(player.Length(), fileMs, 100.0);

    // The swell's first steps; a device that cannot report its volume is
    // answered from the last one set.
    for (const std::int32_t volume : {0, 10, 20}) {
      ui::MediaSetVolume(player, volume);
      EXPECT_EQ(ui::MediaGetVolume(player), volume);
    }
    player.Play();
    Sleep(300);
    EXPECT_GT(player.Position(), 0u);

    player.fileName = kSounds + "\\Absent.mp3";
    EXPECT_EQ(testing::ErrorOf([&] { player.Open(); }),
              "A problem occurred in initializing MCI. Try restarting Windows.");
    EXPECT_FALSE(player.IsOpen());
    EXPECT_EQ(sound.OpenDeviceCount(), 0) << "opening the next file closes the last";

    player.fileName = kJingleBells;
    player.Open();
    EXPECT_EQ(sound.OpenDeviceCount(), 1);
  }
  EXPECT_EQ(sound.OpenDeviceCount(), 0) << "the player closes its device when it goes";
}

}  // namespace
}  // namespace pinewick::win32
