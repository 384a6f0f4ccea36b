#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "imaging/png/png_buffer.h"

// libpng decoding the way our reader promises to match: expand, strip_16,
// gray_to_rgb, tRNS_to_alpha and an opaque filler, so 8-bit RGBA.
namespace pinewick::png_test {

struct LibpngImage {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colorType = 0;
  bool interlaced = false;
  std::vector<std::uint8_t> rgba;
};

// False, with libpng's message in `error`, when libpng rejects the data.
bool DecodeWithLibpng(std::span<const std::uint8_t> file, LibpngImage& image, std::string& error);

// What a caller keeps from one picture to the next so that libpng decodes
// into memory it already has, as our reader does.
struct LibpngBuffers {
  png_internal::GrowOnlyBuffer rgba;  // grown when too small, never cleared
  std::vector<std::uint8_t*> rows;
};

// The same decoding into `buffers`: on success the pixels are the first
// width * height * 4 bytes of buffers.rgba and image.rgba stays empty.
bool DecodeWithLibpngInto(std::span<const std::uint8_t> file, LibpngImage& image, LibpngBuffers& buffers,
                          std::string& error);

}  // namespace pinewick::png_test
