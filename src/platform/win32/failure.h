#pragma once

#include <windows.h>

#include "platform/failure.h"

namespace pinewick::win32 {

// The code with the system message table's text for it ("Unknown error
// 0x..." when the table has none), untrimmed.
platform::Failure SystemFailure(DWORD code);

// SystemFailure(GetLastError()), with `fallback` for a call that failed but
// left no code: a failure must not read as success.
platform::Failure LastFailure(DWORD fallback);

}  // namespace pinewick::win32
