#pragma once

#include <string_view>

#include "base/ascii_case.h"

namespace pinewick::testing {

// Windows compares registry and file names without regard to letter case;
// the fakes only ever see ASCII names, so the program's ASCII folding is enough.
using pinewick::LowerAscii;

inline bool EqualNoCase(std::string_view a, std::string_view b) { return EqualsIgnoringCase(a, b); }
inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) { return EndsWithIgnoringCase(text, suffix); }

}  // namespace pinewick::testing
