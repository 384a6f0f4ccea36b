#pragma once

#include <string>
#include <string_view>

namespace pinewick {

// Percent-encodes every byte except "*", "-", ".", "@", "A"-"Z", "_" and
// "a"-"z" (digits included), with upper-case hex digits. A zero byte ends
// the input.
std::string UrlEncode(std::string_view text);

}  // namespace pinewick
