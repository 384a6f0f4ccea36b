#pragma once

#include <QApplication>

namespace pinewick::qt::testing {

// The test's QApplication, on the platform its environment names
// (QT_QPA_PLATFORM=offscreen in the tests' ENVIRONMENT).
class TestApplication {
 public:
  TestApplication();

 private:
  int argc_ = 1;
  char name_[15] = "pinewick-tests";
  char* argv_[2] = {name_, nullptr};
  QApplication application_;
};

// Dispatches the thread's events for `ms`, then returns.
void PumpFor(int ms);
// Dispatches events until `done` holds or `ms` have passed; whether it holds.
template <class Done>
bool PumpUntil(Done done, int ms);

}  // namespace pinewick::qt::testing

#include <QDeadlineTimer>
#include <QEventLoop>

namespace pinewick::qt::testing {

template <class Done>
bool PumpUntil(Done done, int ms) {
  const QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
  }
  return true;
}

}  // namespace pinewick::qt::testing
