/*
 * Gives the program its Windows clock: local and UTC times as doubles, a millisecond count and a
 * seed.
 */
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace pinewick::win32 {

class Win32Clock final : public platform::Clock {
 public:
  double Now() override;
  double NowUtc() override;
  double UtcFromLocal(double local) override;
  std::int64_t Milliseconds() override;
  std::uint32_t Seed() override;
};

}  // namespace pinewick::win32
