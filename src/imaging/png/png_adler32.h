#pragma once

#include <cstddef>
#include <cstdint>

namespace pinewick::png_internal {

// The zlib stream's checksum of `size` bytes, continuing from `adler` (1 for
// a fresh start). zlib's own is byte by byte; this one takes 16 bytes a step
// where SSE2 is at hand, which matters because every decoded byte goes
// through it.
std::uint32_t Adler32(std::uint32_t adler, const std::uint8_t* data, std::size_t size);

}  // namespace pinewick::png_internal
