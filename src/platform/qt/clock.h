#pragma once

#include <QElapsedTimer>

#include <cstdint>

#include "platform/clock.h"

namespace pinewick::qt {

// The system's clock in the zone of the process (TZ, else /etc/localtime), by
// the C library's rules of that zone.
class QtClock final : public platform::Clock {
 public:
  QtClock();

  double Now() override;
  double NowUtc() override;
  double UtcFromLocal(double local) override;
  std::int64_t Milliseconds() override;
  std::uint32_t Seed() override;

 private:
  QElapsedTimer sinceStart_;
};

}  // namespace pinewick::qt
