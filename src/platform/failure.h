#pragma once

#include <cstdint>

namespace pinewick::platform {

// A failed system call: the code the system gave for it.
struct SystemError {
  std::uint32_t code = 0;
  friend bool operator==(const SystemError&, const SystemError&) = default;
};

}  // namespace pinewick::platform
