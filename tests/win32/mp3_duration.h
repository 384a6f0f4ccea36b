#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace pinewick::win32 {

// Milliseconds of sound in an MPEG audio Layer III file, by walking its frames:
// an oracle for what a decoder should report, independent of any decoder.
// An encoder's leading information frame ("Xing"/"Info") holds no sound and
// is not counted. nullopt when no frame is found.
std::optional<double> Mp3DurationMs(const std::vector<std::uint8_t>& file);

}  // namespace pinewick::win32
