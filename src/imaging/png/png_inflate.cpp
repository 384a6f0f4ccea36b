#include "imaging/png/png_inflate.h"

#define ZLIB_CONST
#include <zlib.h>

#include <new>
#include <string>

#include "base/error.h"

namespace pinewick::png_internal {
namespace {

// Deflate cannot expand one byte into more than 1032: the best it can do is
// a 258-byte match coded in two bits. A picture claiming more than that of
// its compressed data is refused before its buffer is allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

class Inflater {
 public:
  Inflater() {
    const int status = inflateInit(&stream_);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status != Z_OK) throw Error("cannot start inflating the image data (zlib error " + std::to_string(status) + ")");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  z_stream& Stream() { return stream_; }

 private:
  z_stream stream_{};
};

[[noreturn]] void FailCorrupt(const z_stream& stream, int status) {
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  std::string reason = stream.msg != nullptr ? stream.msg : "zlib error " + std::to_string(status);
  if (status == Z_NEED_DICT) reason = "preset dictionary";
  throw Error("corrupt image data (" + reason + ")");
}

}  // namespace

std::unique_ptr<std::uint8_t[]> InflateImageData(const std::vector<std::span<const std::uint8_t>>& chunks,
                                                 std::uint64_t compressedBytes, std::size_t size) {
  if (size > compressedBytes * kMaxDeflateRatio) {
    throw Error("not enough image data (" + std::to_string(compressedBytes) + " compressed bytes cannot hold the " +
                std::to_string(size) + " bytes the header implies)");
  }
  // Not zeroed: the stream must fill every byte or the load fails.
  auto out = std::make_unique_for_overwrite<std::uint8_t[]>(size);
  Inflater inflater;
  z_stream& z = inflater.Stream();
  z.next_out = out.get();
  z.avail_out = static_cast<uInt>(size);
  // Once the picture's bytes are in, the stream only has its end left to
  // give (and its checksum to check); any byte beyond is refused.
  std::uint8_t spare[64];
  bool full = false;
  bool ended = false;
  for (const auto& chunk : chunks) {
    z.next_in = chunk.data();
    z.avail_in = static_cast<uInt>(chunk.size());
    while (z.avail_in > 0) {
      if (z.avail_out == 0 && !full) {
        full = true;
        z.next_out = spare;
        z.avail_out = sizeof spare;
      }
      const int status = inflate(&z, Z_NO_FLUSH);
      if (full && z.avail_out != sizeof spare) {
        throw Error("too much image data (more than the " + std::to_string(size) + " bytes the header implies)");
      }
      if (status == Z_STREAM_END) {
        ended = true;
        break;
      }
      if (status != Z_OK && status != Z_BUF_ERROR) FailCorrupt(z, status);
    }
    if (ended) break;
  }
  // Trailing bytes after the stream's end are ignored.
  if (!full && z.avail_out > 0) {
    throw Error("not enough image data (" + std::to_string(size - z.avail_out) + " of " + std::to_string(size) +
                " bytes)");
  }
  if (!ended) throw Error("truncated image data (the compressed stream has no end)");
  return out;
}

}  // namespace pinewick::png_internal
