#pragma once

#include "base/ascii_case.h"

namespace pinewick::testing {

// Windows compares registry and file names without regard to letter case;
// the fakes only ever see ASCII names, so the program's ASCII folding is enough.
using pinewick::EndsWithIgnoringCase;
using pinewick::EqualsIgnoringCase;
using pinewick::LowerAscii;

}  // namespace pinewick::testing
