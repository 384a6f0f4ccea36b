#pragma once

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <type_traits>

namespace pinewick::qt {

// A thread with its own Qt event loop that tasks are handed to, their answers
// awaited for a limited time. For work inside a library that may hang for
// good: a thread that does not answer is given up, never destroyed, and the
// caller goes on.
class WatchedThread {
 public:
  WatchedThread();
  // Only once Finished(): a running thread is given up instead.
  ~WatchedThread();
  WatchedThread(const WatchedThread&) = delete;
  WatchedThread& operator=(const WatchedThread&) = delete;

  // Runs `task()` there; its result, or nothing when it did not come within `within`.
  template <class Task>
  auto Run(Task task, std::chrono::milliseconds within) -> std::optional<std::invoke_result_t<Task&>> {
    using Answer = std::invoke_result_t<Task&>;
    auto promise = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = promise->get_future();
    Post([task = std::move(task), promise]() mutable { promise->set_value(task()); });
    if (answer.wait_for(within) != std::future_status::ready) return std::nullopt;
    return answer.get();
  }

  // Runs `task` there without waiting. It may run after every caller has
  // gone, so it must hold nothing of theirs by reference.
  template <class Task>
  void Post(Task task) {
    QMetaObject::invokeMethod(context_, std::move(task), Qt::QueuedConnection);
  }

  // Runs `last` there, then ends; whether it ended within `within`.
  bool Finish(std::function<void()> last, std::chrono::milliseconds within);
  bool Finished() const { return thread_.isFinished(); }

  // Takes the thread over for good, as one that does not answer. Should it
  // answer after all, it runs `last` and ends, and a later call deletes it;
  // it is never destroyed while it runs, nor at exit.
  static void GiveUp(std::unique_ptr<WatchedThread> thread, std::function<void()> last);
  // Threads given up that still run.
  static int GivenUpAndRunning();

 private:
  void Quit(std::function<void()> last);

  QThread thread_;
  QObject* context_;
};

}  // namespace pinewick::qt
