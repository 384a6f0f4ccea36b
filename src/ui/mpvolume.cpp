#include "ui/mpvolume.h"

namespace pinewick::ui {

void MediaSetVolume(MediaPlayer& player, std::int32_t volume) {
  if (!player.IsOpen()) return;
  player.NoteVolumeSet(volume);
  // The device's scale is unsigned; a negative volume goes over bit for bit.
  player.Sound().SetVolume(player.DeviceId(), static_cast<std::uint32_t>(volume));
}

std::int32_t MediaGetVolume(MediaPlayer& player) {
  if (!player.IsOpen()) return player.LastVolumeSet();
  const auto volume = player.Sound().Status(player.DeviceId(), platform::SoundStatusItem::kVolume);
  if (!volume) return player.LastVolumeSet();
  return static_cast<std::int32_t>(*volume);
}

}  // namespace pinewick::ui
