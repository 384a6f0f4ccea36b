/*
 * Simulates timers on a virtual millisecond count that moves only inside Advance, which repeatedly
 * picks the earliest due timer, sets the time to its moment and runs its handler.
 */
#include "support/event_loop.h"

#include <stdexcept>
#include <string>

namespace pinewick::testing {

void TestEventLoop::Run() { ++runCount_; }

void TestEventLoop::Quit() { quitRequested_ = true; }

platform::TimerId TestEventLoop::StartTimer(int intervalMs, std::function<void()> onTick) {
  if (intervalMs < 1) {
    throw std::invalid_argument("timer interval must be at least 1 ms, got " + std::to_string(intervalMs));
  }
  const platform::TimerId id = nextId_++;
  timers_[id] = Timer{intervalMs, elapsedMs_ + intervalMs, std::make_shared<std::function<void()>>(std::move(onTick))};
  return id;
}

void TestEventLoop::StopTimer(platform::TimerId id) { timers_.erase(id); }

void TestEventLoop::Advance(std::int64_t ms) {
  if (ms < 0) throw std::invalid_argument("time cannot go back: Advance(" + std::to_string(ms) + ")");
  // Fixed at entry, so time added by a nested Advance does not push this call's end further out.
  const std::int64_t target = elapsedMs_ + ms;
  for (;;) {
    // The earliest due tick; the first started wins a tie.
    auto due = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      // The strict comparison keeps the lower id on a tie.
      if (it->second.nextDueMs <= target && (due == timers_.end() || it->second.nextDueMs < due->second.nextDueMs)) {
        due = it;
      }
    }
    if (due == timers_.end()) break;
    Timer& timer = due->second;
    // Defensive: whatever a nested Advance did, time never goes back.
    if (timer.nextDueMs > elapsedMs_) elapsedMs_ = timer.nextDueMs;
    // Rescheduled before the handler runs, because the handler may stop this timer and leave
    // `timer` dangling, and a nested Advance must find the next due time. With a 100 ms interval,
    // Advance(250) from 0 fires at 100 and 200 and leaves 300 pending.
    timer.nextDueMs += timer.intervalMs;
    ++tickCount_;
    const auto onTick = timer.onTick;
    (*onTick)();
  }
  if (target > elapsedMs_) elapsedMs_ = target;
}

std::vector<int> TestEventLoop::ActiveIntervals() const {
  std::vector<int> intervals;
  for (const auto& [id, timer] : timers_) intervals.push_back(timer.intervalMs);
  return intervals;
}

int TestEventLoop::IntervalOf(platform::TimerId id) const {
  const auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.intervalMs;
}

}  // namespace pinewick::testing
