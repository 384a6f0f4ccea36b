#include "cli/follow.h"

#include <cmath>

#include "countdown/date_time.h"

namespace pinewick::cli {

namespace {

constexpr std::int64_t kMsPerSecond = 1000;
// At the whole second itself the caption still shows the second before.
constexpr std::int64_t kTurnMs = 1;

std::int64_t MsOf(double moment) {
  return static_cast<std::int64_t>(std::floor(moment * static_cast<double>(kMillisecondsPerDay) + 0.5));
}

std::int64_t CaptionSecondOf(double moment) { return (MsOf(moment) - kTurnMs) / kMsPerSecond; }

}  // namespace

void EverySecond(platform::Clock& clock, const Sleep& sleep, const std::function<bool()>& emit) {
  std::int64_t emitted = CaptionSecondOf(clock.NowUtc());
  if (!emit()) return;
  for (;;) {
    const std::int64_t sinceTurn = MsOf(clock.NowUtc()) - kTurnMs;
    const std::int64_t second = sinceTurn / kMsPerSecond;
    // Another second than the last emitted: later, or earlier after the clock was set back.
    if (second != emitted) {
      emitted = second;
      if (!emit()) return;
      continue;
    }
    sleep(kMsPerSecond - sinceTurn % kMsPerSecond);
  }
}

}  // namespace pinewick::cli
