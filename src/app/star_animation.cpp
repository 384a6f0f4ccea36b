#include "app/uFrmOrvelCountdownClock.h"

namespace pinewick {

void TfrmOrvelCountdownClock::tStartsTimer() {
  if (!bmpSkin) return;
  StarTick(Stars, bmpSkin->Width(), bmpSkin->Height(), [this](int range) { return Random(range); });
}

int TfrmOrvelCountdownClock::Random(int range) {
  if (range <= 0) return 0;
  // Scaled rather than taken modulo, so every value is equally likely.
  const auto span = static_cast<std::uint64_t>(std::minstd_rand::max() - std::minstd_rand::min()) + 1;
  const auto draw = static_cast<std::uint64_t>(random_() - std::minstd_rand::min());
  return static_cast<int>(draw * static_cast<std::uint64_t>(range) / span);
}

}  // namespace pinewick
