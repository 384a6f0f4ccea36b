#include "imaging/png/png_inflate.h"

#define ZLIB_CONST
#include <zlib.h>

#include <cstring>
#include <new>
#include <string>

#include "base/error.h"
#include "imaging/png/png_adler32.h"

namespace pinewick::png_internal {
namespace {

// Deflate cannot expand one byte into more than 1032: the best it can do is
// a 258-byte match coded in two bits. A picture claiming more than that of
// its compressed data is refused before its buffer is allocated.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

[[noreturn]] void FailCorrupt(const z_stream& stream, int status) {
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  std::string reason = stream.msg != nullptr ? stream.msg : "zlib error " + std::to_string(status);
  if (status == Z_NEED_DICT) reason = "preset dictionary";
  throw Error("corrupt image data (" + reason + ")");
}

// zlib is told not to check the stream's checksum (its own is byte by byte,
// a tenth of the decoding); this does, from the four bytes that end the
// stream, just before where zlib stopped reading.
void CheckChecksum(const z_stream& z, const std::uint8_t* out, std::size_t produced) {
  const std::uint8_t* t = z.next_in - 4;
  const std::uint32_t expected = (std::uint32_t{t[0]} << 24) | (std::uint32_t{t[1]} << 16) |
                                 (std::uint32_t{t[2]} << 8) | std::uint32_t{t[3]};
  if (Adler32(1, out, produced) != expected) throw Error("corrupt image data (incorrect data check)");
}

}  // namespace

struct ImageDataInflater::Stream {
  z_stream z{};
  bool started = false;  // inflateInit succeeded: inflateEnd is owed
};

ImageDataInflater::ImageDataInflater() : stream_(std::make_unique<Stream>()) {}

ImageDataInflater::~ImageDataInflater() {
  if (stream_->started) inflateEnd(&stream_->z);
}

std::uint8_t* ImageDataInflater::Inflate(const std::vector<std::span<const std::uint8_t>>& chunks,
                                         std::uint64_t compressedBytes, GrowOnlyBuffer& buffer, std::size_t size) {
  if (size > compressedBytes * kMaxDeflateRatio) {
    throw Error("not enough image data (" + std::to_string(compressedBytes) + " compressed bytes cannot hold the " +
                std::to_string(size) + " bytes the header implies)");
  }
  std::uint8_t* out = buffer.Reserve(size);
  z_stream& z = stream_->z;
  const int status = stream_->started ? inflateReset(&z) : inflateInit(&z);
  if (status == Z_MEM_ERROR) throw std::bad_alloc();
  if (status != Z_OK) throw Error("cannot start inflating the image data (zlib error " + std::to_string(status) + ")");
  stream_->started = true;
  inflateValidate(&z, 0);

  // The whole stream in one call with Z_FINISH: zlib then reads its matches
  // back from `out` itself and never copies the output into a window of its
  // own, as it must between calls. Split data is joined for that.
  const std::uint8_t* input = chunks.empty() ? nullptr : chunks.front().data();
  if (chunks.size() > 1) {
    std::uint8_t* joined = joined_.Reserve(static_cast<std::size_t>(compressedBytes));
    for (const auto& chunk : chunks) {
      if (!chunk.empty()) std::memcpy(joined, chunk.data(), chunk.size());
      joined += chunk.size();
    }
    input = joined_.Data();
  }
  z.next_in = input;
  z.avail_in = static_cast<uInt>(compressedBytes);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(size);
  int result = inflate(&z, Z_FINISH);
  if (result == Z_STREAM_END) {
    CheckChecksum(z, out, size - z.avail_out);
    // Trailing bytes after the stream's end are ignored.
    if (z.avail_out > 0) {
      throw Error("not enough image data (" + std::to_string(size - z.avail_out) + " of " + std::to_string(size) +
                  " bytes)");
    }
    return out;
  }
  // Z_FINISH turns "not done yet" into Z_BUF_ERROR; Z_OK is taken the same.
  if (result != Z_BUF_ERROR && result != Z_OK) FailCorrupt(z, result);
  if (z.avail_out > 0) {
    // The input ran out before the picture was complete.
    throw Error("not enough image data (" + std::to_string(size - z.avail_out) + " of " + std::to_string(size) +
                " bytes)");
  }
  // The picture's bytes are all in; the stream may only have its end left to
  // give (and its checksum to check). Any byte beyond is refused.
  std::uint8_t spare[64];
  z.next_out = spare;
  z.avail_out = sizeof spare;
  result = inflate(&z, Z_FINISH);
  if (z.avail_out != sizeof spare) {
    throw Error("too much image data (more than the " + std::to_string(size) + " bytes the header implies)");
  }
  if (result == Z_STREAM_END) {
    CheckChecksum(z, out, size);
    return out;
  }
  if (result != Z_BUF_ERROR && result != Z_OK) FailCorrupt(z, result);
  throw Error("truncated image data (the compressed stream has no end)");
}

}  // namespace pinewick::png_internal
