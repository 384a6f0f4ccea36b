/*
 * Checks png_internal::Adler32 against zlib's adler32, which serves as the reference. Pattern
 * makes repeatable input, ZlibAdler32 gives the wanted sum, and the tests compare the two for
 * whole buffers and for a buffer summed in two calls. Both sides start from 1, the Adler-32 value
 * of no data.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/png/png_adler32.h"

namespace pinewick {
namespace {

std::uint32_t ZlibAdler32(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::uint32_t>(adler32(1, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Kind 0 gives all 0xFF; other kinds take bits 16 to 23 of a generator with a fixed seed, so a
// failure repeats.
std::vector<std::uint8_t> Pattern(std::size_t size, int kind) {
  std::vector<std::uint8_t> bytes(size);
  std::uint32_t seed = 2024;
  for (std::uint8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = kind == 0 ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(seed >> 16);
  }
  return bytes;
}

// Lengths around the 16-byte steps and the block at which the sums are
// reduced; all-0xFF bytes make the sums as large as they get.
TEST(PngAdler32Test, MatchesZlibForEveryLengthAndFill) {
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 31, 5551, 5552, 5553, 5552 * 2 + 7, 300 * 801};
  for (int kind : {0, 1}) {
    for (std::size_t size : sizes) {
      SCOPED_TRACE((kind == 0 ? "0xFF x " : "random x ") + std::to_string(size));
      const std::vector<std::uint8_t> bytes = Pattern(size, kind);
      EXPECT_EQ(png_internal::Adler32(1, bytes.data(), bytes.size()), ZlibAdler32(bytes));
    }
  }
}

TEST(PngAdler32Test, ContinuesFromAnEarlierSum) {
  const std::vector<std::uint8_t> bytes = Pattern(20000, 1);
  // Splitting 20000 bytes at 19999 leaves one byte for the second call.
  for (std::size_t split : {std::size_t{1}, std::size_t{16}, std::size_t{5553}, std::size_t{19999}}) {
    SCOPED_TRACE(split);
    const std::uint32_t head = png_internal::Adler32(1, bytes.data(), split);
    EXPECT_EQ(png_internal::Adler32(head, bytes.data() + split, bytes.size() - split), ZlibAdler32(bytes));
  }
}

}  // namespace
}  // namespace pinewick
