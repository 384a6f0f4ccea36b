#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

// A tiny PNG writer for hand-made fixtures: chunks are written exactly as
// given, so a fixture can hold any fault.
namespace pinewick::png_test {

using Bytes = std::vector<std::uint8_t>;

// Length, type, data and a CRC (a wrong one when badCrc is set).
Bytes Chunk(std::string_view type, std::span<const std::uint8_t> data, bool badCrc = false);
Bytes IhdrChunk(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, int interlace = 0,
                int compression = 0, int filter = 0);
// The zlib-compressed rows (filter bytes included) in one IDAT chunk.
Bytes IdatChunk(std::span<const std::uint8_t> rows);
Bytes IendChunk();

Bytes Compress(std::span<const std::uint8_t> data);
// The signature followed by the chunks in order.
Bytes PngFile(std::initializer_list<Bytes> chunks);

// The common case: IHDR, the extra chunks, one IDAT of `rows`, IEND.
Bytes SimplePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, std::span<const std::uint8_t> rows,
                std::initializer_list<Bytes> extraChunks = {});

// Applies PNG filter `type` (0 to 4) to one row, given the unfiltered row
// above (empty for the first row) and the bytes per pixel; the result
// starts with the filter byte.
Bytes FilterRow(int type, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int stride);

Bytes Big16(std::initializer_list<std::uint16_t> values);

}  // namespace pinewick::png_test
