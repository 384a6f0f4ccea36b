#pragma once

#include <functional>

namespace pinewick::platform {

using TimerId = int;

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Dispatches messages until Quit() has been called.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  // Ticks arrive through the loop (nested loops of modal boxes included).
  // Never returns 0; a timer may be stopped from inside its own tick.
  // Throws std::invalid_argument for an interval under 1 ms, pinewick::Error
  // when the system has no timer to give. The other calls do not throw.
  virtual TimerId StartTimer(int intervalMs, std::function<void()> onTick) = 0;
  virtual void StopTimer(TimerId id) = 0;
};

}  // namespace pinewick::platform
