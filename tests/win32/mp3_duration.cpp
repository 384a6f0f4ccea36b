/*
 * Adds up the samples of consecutive Layer III frames and turns the total into milliseconds.
 * Mp3DurationMs steps over a leading ID3v2 tag, then ReadFrame interprets one four-byte header at
 * a time and its length leads to the next. The walk ends at the first position without a valid
 * header; it does not search for a later one.
 */
#include "mp3_duration.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace pinewick::win32 {

namespace {

// Bit rates in kbit/s by index, for MPEG-1 and for MPEG-2/2.5, Layer III.
constexpr std::array<int, 15> kBitRatesV1 = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr std::array<int, 15> kBitRatesV2 = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr std::array<int, 3> kSampleRatesV1 = {44100, 48000, 32000};

struct Frame {
  std::size_t length = 0;
  int samples = 0;
  int sampleRate = 0;
};

std::optional<Frame> ReadFrame(const std::vector<std::uint8_t>& file, std::size_t at) {
  if (at + 4 > file.size() || file[at] != 0xff || (file[at + 1] & 0xe0) != 0xe0) return std::nullopt;
  const int version = (file[at + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int layer = (file[at + 1] >> 1) & 3;    // 1: Layer III
  const int bitRateIndex = file[at + 2] >> 4;
  const int sampleRateIndex = (file[at + 2] >> 2) & 3;
  const int padding = (file[at + 2] >> 1) & 1;
  // Index 0 is free format, whose header does not tell the frame's length; the other values are
  // reserved. Refusing them also keeps the table lookups below in range.
  if (version == 1 || layer != 1 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3) {
    return std::nullopt;
  }
  const bool v1 = version == 3;
  const int sampleRate = kSampleRatesV1[sampleRateIndex] / (v1 ? 1 : version == 2 ? 2 : 4);
  const int bitRate = (v1 ? kBitRatesV1 : kBitRatesV2)[bitRateIndex] * 1000;
  const int samples = v1 ? 1152 : 576;
  // For MPEG-1 at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417 bytes, 418 with padding.
  const auto length = static_cast<std::size_t>(samples / 8 * bitRate / sampleRate + padding);
  return Frame{length, samples, sampleRate};
}

// Searches the whole frame, because the tag's offset varies with MPEG version and channel mode.
bool IsInformationFrame(const std::vector<std::uint8_t>& file, std::size_t at, std::size_t length) {
  const std::string_view frame(reinterpret_cast<const char*>(file.data() + at),
                               std::min(length, file.size() - at));
  return frame.find("Xing") != std::string_view::npos || frame.find("Info") != std::string_view::npos;
}

}  // namespace

std::optional<double> Mp3DurationMs(const std::vector<std::uint8_t>& file) {
  std::size_t at = 0;
  // An ID3v2 tag first: its size is four 7-bit bytes, plus a footer when flagged.
  if (file.size() >= 10 && file[0] == 'I' && file[1] == 'D' && file[2] == '3') {
    const std::size_t size = (std::size_t{file[6]} << 21) | (std::size_t{file[7]} << 14) |
                             (std::size_t{file[8]} << 7) | std::size_t{file[9]};
    at = 10 + size + ((file[5] & 0x10) != 0 ? 10 : 0);
  }
  long long samples = 0;
  int sampleRate = 0;
  bool first = true;
  while (const std::optional<Frame> frame = ReadFrame(file, at)) {
    if (!(first && IsInformationFrame(file, at, frame->length))) samples += frame->samples;
    sampleRate = frame->sampleRate;
    first = false;
    at += frame->length;
  }
  // No frame was read. A file with just an information frame gives 0 instead.
  if (sampleRate == 0) return std::nullopt;
  return static_cast<double>(samples) * 1000.0 / sampleRate;
}

}  // namespace pinewick::win32
