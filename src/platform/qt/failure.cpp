/*
 * Turns an errno code into a failure that names both attempt and cause.
 */
#include "platform/qt/failure.h"

#include <cstring>

namespace pinewick::qt {

platform::Failure ErrnoFailure(int code, const std::string& what) {
  return {static_cast<std::uint32_t>(code), what + ": " + std::strerror(code)};
}

}  // namespace pinewick::qt
