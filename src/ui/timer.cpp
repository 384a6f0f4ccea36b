/*
 * Starts and stops a guarded event loop timer; a nonzero id marks it as running.
 */
#include "ui/timer.h"

namespace pinewick::ui {

void Timer::SetEnabled(bool enabled) {
  if (enabled == Enabled()) return;
  if (enabled) {
    id_ = app_.Platform().loop.StartTimer(intervalMs_, [this] { app_.Guard(onTimer_); });
  } else {
    app_.Platform().loop.StopTimer(id_);
    id_ = 0;
  }
}

void Timer::SetInterval(int intervalMs) {
  if (intervalMs == intervalMs_) return;
  const bool enabled = Enabled();
  // The loop receives the interval only in StartTimer, so a running timer must stop first.
  SetEnabled(false);
  intervalMs_ = intervalMs;
  SetEnabled(enabled);
}

}  // namespace pinewick::ui
