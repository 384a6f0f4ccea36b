/*
 * Hands work to a thread with its own event loop and parts from that thread without blocking for
 * good. Tasks arrive as queued calls on context_, so they run one after another in the order
 * posted, and the one from Quit comes after those already waiting. A thread given up stays in
 * GivenUp's list until a later GiveUp finds it finished and deletes it.
 */
#include "platform/qt/watched_thread.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace pinewick::qt {

namespace {

// Held by a pointer that is never freed: a thread given up may run until the
// process ends, and must not be destroyed by the exit's destructors.
std::vector<WatchedThread*>& GivenUp() {
  static auto* threads = new std::vector<WatchedThread*>;
  return *threads;
}

}  // namespace

WatchedThread::WatchedThread() : context_(new QObject) {
  thread_.start();
  // A queued call runs in its receiver's thread; without the move, tasks would run in the creating
  // thread.
  context_->moveToThread(&thread_);
}

WatchedThread::~WatchedThread() { delete context_; }

void WatchedThread::Quit(std::function<void()> last) {
  // Quitting from inside the task ensures that last has returned before the loop ends.
  Post([this, last = std::move(last)] {
    last();
    thread_.quit();
  });
}

bool WatchedThread::Finish(std::function<void()> last, std::chrono::milliseconds within) {
  Quit(std::move(last));
  return thread_.wait(QDeadlineTimer(within));
}

void WatchedThread::GiveUp(std::unique_ptr<WatchedThread> thread, std::function<void()> last) {
  std::vector<WatchedThread*>& threads = GivenUp();
  threads.erase(std::remove_if(threads.begin(), threads.end(),
                               [](WatchedThread* old) {
                                 if (!old->Finished()) return false;
                                 delete old;
                                 return true;
                               }),
                threads.end());
  thread->Quit(std::move(last));
  threads.push_back(thread.release());
}

int WatchedThread::GivenUpAndRunning() {
  const std::vector<WatchedThread*>& threads = GivenUp();
  return static_cast<int>(
      std::count_if(threads.begin(), threads.end(), [](const WatchedThread* thread) { return !thread->Finished(); }));
}

}  // namespace pinewick::qt
