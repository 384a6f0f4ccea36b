#pragma once

#include <cstdint>

#include "platform/failure.h"

namespace pinewick::testing {

// The system's codes the test platform fails with, as Windows numbers them.
inline constexpr std::uint32_t kErrorFileNotFound = 2;      // missing file, key or value
inline constexpr std::uint32_t kErrorAccessDenied = 5;      // read-only, a folder opened as a file, scripted
inline constexpr std::uint32_t kErrorInvalidHandle = 6;     // unknown or closed handle
inline constexpr std::uint32_t kErrorInvalidParameter = 87;  // a path with an empty part
inline constexpr std::uint32_t kErrorKeyDeleted = 1018;     // the handle's registry key was deleted

// The code with the text Windows gives it, line end included; empty for
// codes the test platform does not use.
platform::Failure SystemFailure(std::uint32_t code);

}  // namespace pinewick::testing
