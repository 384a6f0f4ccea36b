#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pinewick::testing {

// The whole file; throws std::runtime_error naming it when it cannot be opened,
// so a missing fixture fails the test that needed it.
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

}  // namespace pinewick::testing
