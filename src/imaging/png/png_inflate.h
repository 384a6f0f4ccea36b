#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace pinewick::png_internal {

// Inflates the zlib stream split over `chunks` into a buffer of exactly
// `size` bytes. A stream that would give fewer or more bytes is refused, and
// never more than `size` bytes plus a few are produced (no zip bomb).
std::unique_ptr<std::uint8_t[]> InflateImageData(const std::vector<std::span<const std::uint8_t>>& chunks,
                                                 std::uint64_t compressedBytes, std::size_t size);

}  // namespace pinewick::png_internal
