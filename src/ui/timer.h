#pragma once

#include <functional>
#include <utility>

#include "ui/application.h"

namespace pinewick::ui {

// A timer whose ticks arrive through the event loop, also inside the nested
// loop of a modal box. Its handler runs guarded, like every event handler.
class Timer {
 public:
  Timer(Application& app, int intervalMs, std::function<void()> onTimer)
      : app_(app), intervalMs_(intervalMs), onTimer_(std::move(onTimer)) {}
  ~Timer() { SetEnabled(false); }
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return intervalMs_; }
  // An enabled timer starts its rhythm again at the new interval; the same
  // interval changes nothing.
  void SetInterval(int intervalMs);
  bool Enabled() const { return id_ != 0; }
  // Enabling an enabled timer changes nothing: its ticks keep their rhythm.
  void SetEnabled(bool enabled);

 private:
  Application& app_;
  int intervalMs_;
  std::function<void()> onTimer_;
  platform::TimerId id_ = 0;
};

}  // namespace pinewick::ui
