#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/event_loop.h"

namespace pinewick::testing {

// Virtual time for the event loop. Nothing happens by itself: a test calls
// Advance(), which fires every tick that falls due in time order. Time is
// kept in whole milliseconds as integers, so the clock that reads it
// (TestClock) never drifts however long a test runs.
class TestEventLoop : public platform::EventLoop {
 public:

  // --- platform::EventLoop
  // Returns at once: tests drive the program step by step.
  void Run() override;
  void Quit() override;
  // Intervals below 1 ms are a programming error and throw std::invalid_argument.
  platform::TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(platform::TimerId id) override;

  // --- scripting
  // Moves time forward by `ms`, firing every due tick in time order; ties go
  // in the order the timers were started. Each tick runs with the clock at
  // its own moment. Re-entrant: a tick may call Advance again (a modal box's
  // nested loop); ticks fired there are not fired again afterwards, and this
  // call then ends at the later of its own target and the time reached.
  void Advance(std::int64_t ms);

  // --- inspection
  std::int64_t ElapsedMs() const { return elapsedMs_; }
  bool QuitRequested() const { return quitRequested_; }
  int RunCount() const { return runCount_; }
  int ActiveTimerCount() const { return static_cast<int>(timers_.size()); }
  bool IsActive(platform::TimerId id) const { return timers_.count(id) != 0; }
  // The intervals of the running timers in the order they were started.
  std::vector<int> ActiveIntervals() const;
  // Interval of a running timer; 0 when it is not running.
  int IntervalOf(platform::TimerId id) const;
  // Ticks fired so far, all timers together.
  std::int64_t TickCount() const { return tickCount_; }

 private:
  struct Timer {
    int intervalMs = 0;
    std::int64_t nextDueMs = 0;
    // Shared so that a handler stopping its own timer does not destroy
    // itself while it runs.
    std::shared_ptr<std::function<void()>> onTick;
  };

  std::int64_t elapsedMs_ = 0;
  bool quitRequested_ = false;
  int runCount_ = 0;
  std::int64_t tickCount_ = 0;
  platform::TimerId nextId_ = 1;
  // Ids grow with every start, so map order is start order.
  std::map<platform::TimerId, Timer> timers_;
};

}  // namespace pinewick::testing
