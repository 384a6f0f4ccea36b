#include "platform/qt/event_loop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimerEvent>

#include <limits>
#include <stdexcept>
#include <string>

#include "base/error.h"

namespace pinewick::qt {

QtEventLoop::QtEventLoop() {
  if (QCoreApplication::instance() == nullptr) throw Error("Cannot run an event loop without a Qt application");
}

QtEventLoop::~QtEventLoop() {
  for (const auto& [id, timer] : timers_) killTimer(timer.qtId);
}

void QtEventLoop::Run() {
  if (quitPending_) {
    quitPending_ = false;
    return;
  }
  QEventLoop loop;
  QEventLoop* const outer = running_;
  running_ = &loop;
  loop.exec();
  running_ = outer;
  quitPending_ = false;
}

void QtEventLoop::Quit() {
  if (running_ != nullptr) {
    running_->exit(0);
  } else {
    quitPending_ = true;
  }
}

platform::TimerId QtEventLoop::StartTimer(int intervalMs, std::function<void()> onTick) {
  if (intervalMs < 1) {
    throw std::invalid_argument("timer interval must be at least 1 ms, got " + std::to_string(intervalMs));
  }
  // Precise: a coarse timer may tick up to 5% early, adding ticks the other
  // backends never give.
  const int qtId = startTimer(intervalMs, Qt::PreciseTimer);
  if (qtId == 0) throw Error("Cannot start a timer");
  // Ids grow with every start, so nothing can confuse a stopped timer with a new one.
  const platform::TimerId id = nextId_;
  nextId_ = nextId_ == std::numeric_limits<platform::TimerId>::max() ? 1 : nextId_ + 1;
  timers_[id] = {qtId, std::make_shared<std::function<void()>>(std::move(onTick))};
  byQtId_[qtId] = id;
  return id;
}

void QtEventLoop::StopTimer(platform::TimerId id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  killTimer(found->second.qtId);
  byQtId_.erase(found->second.qtId);
  timers_.erase(found);
}

void QtEventLoop::timerEvent(QTimerEvent* event) {
  const auto id = byQtId_.find(event->timerId());
  if (id == byQtId_.end()) return;
  // Held here, so the tick may stop its own timer.
  const std::shared_ptr<std::function<void()>> onTick = timers_.at(id->second).onTick;
  (*onTick)();
}

}  // namespace pinewick::qt
