#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>

#include "platform/event_loop.h"

class QEventLoop;

namespace pinewick::qt {

// The thread's Qt event loop. Timers are the loop's own, so they tick inside
// every nested loop (a modal dialog's exec(), a popup menu). Needs the
// QCoreApplication (or QApplication) for as long as it lives; throws
// pinewick::Error when there is none.
class QtEventLoop final : public platform::EventLoop, private QObject {
 public:
  QtEventLoop();
  ~QtEventLoop() override;
  QtEventLoop(const QtEventLoop&) = delete;
  QtEventLoop& operator=(const QtEventLoop&) = delete;

  // Returns at once when Quit() came before it, as a quit posted before the
  // loop runs would end it. A Quit() from inside a nested loop ends this one
  // when the nested loop is over.
  void Run() override;
  void Quit() override;
  platform::TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(platform::TimerId id) override;

  int ActiveTimerCount() const { return static_cast<int>(timers_.size()); }

 private:
  struct Timer {
    int qtId = 0;
    std::shared_ptr<std::function<void()>> onTick;
  };

  void timerEvent(QTimerEvent* event) override;

  platform::TimerId nextId_ = 1;
  std::map<platform::TimerId, Timer> timers_;
  std::map<int, platform::TimerId> byQtId_;
  QEventLoop* running_ = nullptr;
  bool quitPending_ = false;
};

}  // namespace pinewick::qt
