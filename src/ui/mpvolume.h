#pragma once

#include <cstdint>

#include "ui/media_player.h"

namespace pinewick::ui {

// Sets the audio volume of the player's open device. Nothing is reported:
// the device's answer is ignored, and with no device open nothing happens.
// The volume is remembered even when the device refuses it, since a device
// that cannot set its volume cannot report it either.
void MediaSetVolume(MediaPlayer& player, std::int32_t volume);

// The audio volume of the player's open device. When the device does not
// answer, or no device is open, this is the last volume set through
// MediaSetVolume, so a swell or fade driven by it still reaches its end.
std::int32_t MediaGetVolume(MediaPlayer& player);

}  // namespace pinewick::ui
