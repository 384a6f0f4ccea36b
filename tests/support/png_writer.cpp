/*
 * Builds PNG files in memory byte by byte, so that tests control what each chunk holds. The IHDR,
 * IDAT and IEND builders all end in Chunk, which adds the length and the CRC, and PngFile puts
 * finished chunks behind the signature. Pixel rows go through FilterRow one at a time, are joined
 * by the caller, and are then compressed by IdatChunk. Nothing checks that the header fields fit
 * the rows.
 */
#include "support/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace pinewick::png_test {
namespace {

// Buffers are sized first and written by index: gcc 12 at -O3 reports
// false overflows on push_back into fresh vectors.
void PutBig32(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The PNG Paeth predictor: whichever neighbour lies nearest to a + b - c. Ties go to a, then b,
// and a decoder relies on that order. With a=10, b=20, c=15 the estimate is 15, so c wins.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

Bytes Chunk(std::string_view type, std::span<const std::uint8_t> data, bool badCrc) {
  if (type.size() != 4) throw std::invalid_argument("chunk types have four letters");
  // Twelve extra bytes: four each for the length, the type and the CRC.
  Bytes out(data.size() + 12);
  PutBig32(out.data(), static_cast<std::uint32_t>(data.size()));
  std::copy(type.begin(), type.end(), out.begin() + 4);
  std::copy(data.begin(), data.end(), out.begin() + 8);
  // The CRC covers type and data but not the length, hence the start at offset 4.
  const auto crc = static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4)));
  // Flipping one bit guarantees a wrong CRC whatever the right one is.
  PutBig32(out.data() + 8 + data.size(), badCrc ? crc ^ 1u : crc);
  return out;
}

Bytes IhdrChunk(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, int interlace, int compression,
                int filter) {
  Bytes data(13);
  PutBig32(data.data(), width);
  PutBig32(data.data() + 4, height);
  // The order of the bytes in the chunk, which differs from the parameters: interlace goes last
  // here. Each is cut to one byte.
  const int fields[] = {bitDepth, colorType, compression, filter, interlace};
  for (std::size_t i = 0; i < 5; ++i) data[8 + i] = static_cast<std::uint8_t>(fields[i]);
  return Chunk("IHDR", data);
}

Bytes IdatChunk(std::span<const std::uint8_t> rows) { return Chunk("IDAT", Compress(rows)); }

Bytes IendChunk() { return Chunk("IEND", {}); }

Bytes Compress(std::span<const std::uint8_t> data) {
  // The worst-case size goes in; compress then sets it to the bytes really used, and the buffer is
  // trimmed to that.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  Bytes out(size);
  if (compress(out.data(), &size, data.data(), static_cast<uLong>(data.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  out.resize(size);
  return out;
}

Bytes PngFile(std::initializer_list<Bytes> chunks) {
  Bytes out = {137, 80, 78, 71, 13, 10, 26, 10};
  for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

Bytes SimplePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colorType, std::span<const std::uint8_t> rows,
                std::initializer_list<Bytes> extraChunks) {
  Bytes out = PngFile({IhdrChunk(width, height, bitDepth, colorType)});
  for (const Bytes& chunk : extraChunks) out.insert(out.end(), chunk.begin(), chunk.end());
  for (const Bytes& chunk : {IdatChunk(rows), IendChunk()}) out.insert(out.end(), chunk.begin(), chunk.end());
  return out;
}

// Predicts from unfiltered bytes, so rows can be filtered in any order. A non-empty `above` must
// be at least as long as `row`.
Bytes FilterRow(int type, std::span<const std::uint8_t> row, std::span<const std::uint8_t> above, int stride) {
  Bytes out(row.size() + 1);
  out[0] = static_cast<std::uint8_t>(type);
  const auto s = static_cast<std::size_t>(stride);
  for (std::size_t i = 0; i < row.size(); ++i) {
    // Neighbours left of the row or above the first one count as 0.
    const int a = i >= s ? row[i - s] : 0;
    const int b = above.empty() ? 0 : above[i];
    const int c = i >= s && !above.empty() ? above[i - s] : 0;
    int predictor = 0;
    switch (type) {
      case 1: predictor = a; break;
      case 2: predictor = b; break;
      case 3: predictor = (a + b) / 2; break;
      case 4: predictor = Paeth(a, b, c); break;
      // Type 0 and unknown types leave the bytes as they are, yet the type byte is still written.
      default: break;
    }
    // The difference wraps modulo 256: 5 - 250 is stored as 11.
    out[i + 1] = static_cast<std::uint8_t>(row[i] - predictor);
  }
  return out;
}

// High byte first, as PNG stores 16-bit samples: 0x1234 becomes 12 34.
Bytes Big16(std::initializer_list<std::uint16_t> values) {
  Bytes out(values.size() * 2);
  std::size_t i = 0;
  for (std::uint16_t v : values) {
    out[i++] = static_cast<std::uint8_t>(v >> 8);
    out[i++] = static_cast<std::uint8_t>(v & 0xFF);
  }
  return out;
}

}  // namespace pinewick::png_test
