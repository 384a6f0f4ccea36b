/*
 * Adds up the playing time of an MPEG audio file from its frame headers alone, without decoding.
 * MpegAudioLengthMs skips a leading ID3v2 tag, then hops from header to header: ParseHeader gives
 * each frame's length in bytes, which leads to the next one, and its samples and rate, which give
 * its time. The first header that does not parse, or a frame that runs past the end of the file,
 * stops the count.
 */
#include "platform/qt/mpeg_audio_length.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace pinewick::qt {

namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kId3v2HeaderSize = 10;
constexpr std::size_t kId3v2FooterSize = 10;

// kbit/s by [MPEG-1 or not][layer - 1][bitrate index]; index 0 (free
// format) gives no frame length and ends the count.
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kMpeg1SampleRates[3] = {44100, 48000, 32000};

struct Frame {
  std::size_t length = 0;
  int samples = 0;
  int sampleRate = 0;
};

// Bytes ff fb 90 read as MPEG-1, layer III, bitrate index 9 (128 kbit/s) and 44100 Hz: 1152 / 8 *
// 128000 / 44100 = 417 bytes, or 418 with padding. Reserved or free-format fields give nothing.
std::optional<Frame> ParseHeader(const std::array<unsigned char, kHeaderSize>& h) {
  if (h[0] != 0xff || (h[1] & 0xe0) != 0xe0) return std::nullopt;
  const int versionBits = (h[1] >> 3) & 3;  // 0: 2.5, 1: reserved, 2: 2, 3: 1
  const int layerBits = (h[1] >> 1) & 3;    // 0: reserved, 1: III, 2: II, 3: I
  const int bitrateIndex = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 3;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return std::nullopt;
  }
  const bool mpeg1 = versionBits == 3;
  const int layer = 4 - layerBits;
  const long bitsPerSecond = kBitrates[mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000L;
  Frame frame;
  // MPEG-2 halves the MPEG-1 rates and 2.5 quarters them: 44100 becomes 22050 or 11025.
  frame.sampleRate = kMpeg1SampleRates[rateIndex] / (mpeg1 ? 1 : versionBits == 2 ? 2 : 4);
  const int padding = (h[2] >> 1) & 1;
  if (layer == 1) {
    frame.samples = 384;
    frame.length = static_cast<std::size_t>((12 * bitsPerSecond / frame.sampleRate + padding) * 4);
  } else {
    frame.samples = (layer == 3 && !mpeg1) ? 576 : 1152;
    frame.length = static_cast<std::size_t>(frame.samples / 8 * bitsPerSecond / frame.sampleRate + padding);
  }
  return frame;
}

class ReadOnlyFile {
 public:
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; Size() then
  // refuses it.
  explicit ReadOnlyFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  ~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // The size of a regular file; nothing for anything else.
  std::optional<std::size_t> Size() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::size_t>(info.st_size);
  }
  template <std::size_t N>
  bool ReadAt(std::size_t offset, std::array<unsigned char, N>& bytes) const {
    // A short read counts as a failure, so fewer than N bytes left at the end give no header.
    return ::pread(fd_, bytes.data(), N, static_cast<off_t>(offset)) == static_cast<ssize_t>(N);
  }

 private:
  int fd_;
};

std::size_t Id3v2Length(const ReadOnlyFile& file) {
  std::array<unsigned char, kId3v2HeaderSize> tag{};
  if (!file.ReadAt(0, tag) || tag[0] != 'I' || tag[1] != 'D' || tag[2] != '3') return 0;
  std::size_t size = 0;
  // Each size byte carries seven bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, and with the tag's own
  // header the audio starts at 267.
  for (std::size_t i = 6; i < kId3v2HeaderSize; ++i) size = size << 7 | (tag[i] & 0x7f);
  const bool footer = (tag[5] & 0x10) != 0;
  return kId3v2HeaderSize + size + (footer ? kId3v2FooterSize : 0);
}

}  // namespace

std::optional<std::uint32_t> MpegAudioLengthMs(const std::string& path) {
  const ReadOnlyFile file(path);
  const std::optional<std::size_t> size = file.Size();
  if (!size) return std::nullopt;
  double ms = 0;
  bool any = false;
  std::size_t pos = Id3v2Length(file);
  std::array<unsigned char, kHeaderSize> header{};
  while (pos < *size && file.ReadAt(pos, header)) {
    const std::optional<Frame> frame = ParseHeader(header);
    // pos is below the size here, so the subtraction cannot wrap.
    if (!frame || frame->length > *size - pos) break;
    ms += 1000.0 * frame->samples / frame->sampleRate;
    any = true;
    // The loop moves on every time, as even the shortest frame ParseHeader can give is 24 bytes.
    pos += frame->length;
  }
  if (!any) return std::nullopt;
  constexpr double kMostMs = std::numeric_limits<std::uint32_t>::max();
  // Capped before the conversion, as a double beyond the range of the result has no defined value
  // there.
  return static_cast<std::uint32_t>(std::lround(std::min(ms, kMostMs)));
}

}  // namespace pinewick::qt
