#pragma once

#include <string>

#include "platform/failure.h"

namespace pinewick::qt {

// "<what>: <the system's text for code>", with the errno code.
platform::Failure ErrnoFailure(int code, const std::string& what);

}  // namespace pinewick::qt
