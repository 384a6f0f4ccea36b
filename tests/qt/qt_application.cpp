/*
 * Builds the tests' QApplication on member argc and argv, which must outlive it, and pumps events.
 */
#include "qt/qt_application.h"

#include <QTimer>

namespace pinewick::qt::testing {

TestApplication::TestApplication() : application_(argc_, argv_) {}

void PumpFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace pinewick::qt::testing
