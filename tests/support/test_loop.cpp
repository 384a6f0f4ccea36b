/*
 * Replaces real time with a counter that Advance alone moves, running due timer callbacks
 * synchronously on the way. The wall clock is an offset added to that counter, so SetNow changes
 * the date without disturbing timers. Run returns at once and Quit only sets a flag, so the test
 * stays in control of time.
 */
#include "support/test_loop.h"

#include <stdexcept>
#include <string>

namespace pinewick::testing {
namespace {

constexpr std::int64_t kMsPerDay = kMillisecondsPerDay;

// Exactly the value EncodeDateTime gives, so times compare equal.
std::int64_t WallMs(const DateTimeParts& moment) {
  EncodeDateTime(moment);  // throws for a moment that does not exist
  const auto days = static_cast<std::int64_t>(EncodeDate(moment.year, moment.month, moment.day));
  return days * kMsPerDay + ((std::int64_t{moment.hour} * 60 + moment.minute) * 60 + moment.second) * 1000 +
         moment.millisecond;
}

}  // namespace

TestLoop::TestLoop() { SetNow({2024, 12, 24, 10, 0, 0, 0}); }

void TestLoop::Run() { ++runCount_; }

void TestLoop::Quit() { quitRequested_ = true; }

platform::TimerId TestLoop::StartTimer(int intervalMs, std::function<void()> onTick) {
  if (intervalMs < 1) {
    throw std::invalid_argument("timer interval must be at least 1 ms, got " + std::to_string(intervalMs));
  }
  const platform::TimerId id = nextId_++;
  timers_[id] = Timer{intervalMs, elapsedMs_ + intervalMs, std::make_shared<std::function<void()>>(std::move(onTick))};
  return id;
}

void TestLoop::StopTimer(platform::TimerId id) { timers_.erase(id); }

double TestLoop::Now() {
  const std::int64_t total = wallStartMs_ + elapsedMs_;
  return static_cast<double>(total / kMsPerDay) +
         static_cast<double>(total % kMsPerDay) / static_cast<double>(kMsPerDay);
}

DateTimeParts TestLoop::NowParts() { return DecodeDateTime(Now()); }

// Subtracting the elapsed time makes Now give this moment at once, whatever has already been
// advanced.
void TestLoop::SetNow(const DateTimeParts& moment) { wallStartMs_ = WallMs(moment) - elapsedMs_; }

void TestLoop::Advance(std::int64_t ms) {
  if (ms < 0) throw std::invalid_argument("time cannot go back: Advance(" + std::to_string(ms) + ")");
  const std::int64_t target = elapsedMs_ + ms;
  for (;;) {
    // The earliest due tick; the first started wins a tie.
    auto due = timers_.end();
    // Searched anew for each tick, since a callback may start or stop timers.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.nextDueMs <= target && (due == timers_.end() || it->second.nextDueMs < due->second.nextDueMs)) {
        due = it;
      }
    }
    if (due == timers_.end()) break;
    Timer& timer = due->second;
    // Defensive: whatever a nested Advance did, time never goes back.
    if (timer.nextDueMs > elapsedMs_) elapsedMs_ = timer.nextDueMs;
    // Moved on before the callback, so a nested Advance does not repeat this tick. A 100 ms timer
    // started at 0 ticks at 100 and 200 under Advance(250), then waits for 300.
    timer.nextDueMs += timer.intervalMs;
    ++tickCount_;
    // Keeps the callable alive if the callback stops its own timer; the timer reference may dangle
    // after the call.
    const auto onTick = timer.onTick;
    (*onTick)();
  }
  if (target > elapsedMs_) elapsedMs_ = target;
}

std::vector<int> TestLoop::ActiveIntervals() const {
  std::vector<int> intervals;
  for (const auto& [id, timer] : timers_) intervals.push_back(timer.intervalMs);
  return intervals;
}

int TestLoop::IntervalOf(platform::TimerId id) const {
  const auto it = timers_.find(id);
  return it == timers_.end() ? 0 : it->second.intervalMs;
}

}  // namespace pinewick::testing
