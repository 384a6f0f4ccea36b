#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "imaging/png/png_buffer.h"

namespace pinewick::png_internal {

// Inflates the image data of one picture after another with one zlib state
// and one buffer for joining split data, both kept between pictures.
class ImageDataInflater {
 public:
  ImageDataInflater();
  ~ImageDataInflater();
  ImageDataInflater(const ImageDataInflater&) = delete;
  ImageDataInflater& operator=(const ImageDataInflater&) = delete;

  // Inflates the zlib stream split over `chunks` into the first `size` bytes
  // of `out` (grown if need be) and returns them. A stream that would give
  // fewer or more bytes is refused, and never more than `size` bytes plus a
  // few are produced (no zip bomb); a size the compressed data cannot hold is
  // refused before `out` grows. On failure `out` holds an unspecified part of
  // the stream.
  std::uint8_t* Inflate(const std::vector<std::span<const std::uint8_t>>& chunks, std::uint64_t compressedBytes,
                        GrowOnlyBuffer& out, std::size_t size);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  GrowOnlyBuffer joined_;
};

}  // namespace pinewick::png_internal
