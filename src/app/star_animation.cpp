#include "app/uFrmOrvelCountdownClock.h"

namespace pinewick {

void TfrmOrvelCountdownClock::tStartsTimer() {
  if (!bmpSkin) return;
  StarTick(Stars, skinBaseWidth_, skinBaseHeight_, [this](int range) { return Random(range); });
}

namespace {
constexpr std::int64_t kStarStepMs = 25;
// A longer gap means the machine slept, when no timer would have run either;
// catching it up would only cost time.
constexpr std::int64_t kMostStepsCaughtUp = 60'000 / kStarStepMs;
}  // namespace

void TfrmOrvelCountdownClock::AdvanceStars() {
  const std::int64_t due = (Os().clock.Milliseconds() - starStartMs_) / kStarStepMs;
  if (due - starStepsRun_ > kMostStepsCaughtUp) starStepsRun_ = due - kMostStepsCaughtUp;
  for (; starStepsRun_ < due; ++starStepsRun_) tStartsTimer();
}

int TfrmOrvelCountdownClock::Random(int range) { return DrawBelow(random_, range); }

}  // namespace pinewick
