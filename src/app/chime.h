#pragma once

namespace pinewick {

inline constexpr int kFullHourMinute = 0;
inline constexpr int kHalfHourMinute = 30;

// Whether a refresh tick that sees `minute` after `lastMinute` sounds the
// chime: only on the first tick of minute 0 (every hour or every half hour
// chosen) or minute 30 (every half hour chosen).
constexpr bool ShouldChime(int minute, int lastMinute, bool everyHour, bool everyHalfHour) {
  if (minute == lastMinute) return false;
  if (minute == kFullHourMinute) return everyHour || everyHalfHour;
  if (minute == kHalfHourMinute) return everyHalfHour;
  return false;
}

}  // namespace pinewick
