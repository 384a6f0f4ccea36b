/*
 * Wall-clock calls pass straight to the helpers of libc_clock.h, while Milliseconds counts from
 * the construction of the object.
 */
#include "platform/qt/clock.h"

#include <QRandomGenerator>

#include <ctime>

#include "platform/qt/libc_clock.h"

namespace pinewick::qt {

QtClock::QtClock() {
  // Loads the process's zone before any conversion.
  tzset();
  sinceStart_.start();
}

double QtClock::Now() { return LocalNow(); }

double QtClock::NowUtc() { return UniversalNow(); }

double QtClock::UtcFromLocal(double local) { return UniversalFromLocal(local); }

std::int64_t QtClock::Milliseconds() { return sinceStart_.elapsed(); }

std::uint32_t QtClock::Seed() { return QRandomGenerator::system()->generate(); }

}  // namespace pinewick::qt
