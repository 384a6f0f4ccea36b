/*
 * Walks MPEG audio frame by frame from the headers alone, without decoding sound, to measure a
 * stream, cut its first frames out or put a summary frame before it. Each header gives the byte
 * length of its frame, and that length is the way to the next header, so one bad header ends the
 * walk with an Error. ScanMp3 does the full check; the other two functions call it first and then
 * read headers again, relying on the frames being whole.
 */
#include "support/mp3_frames.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "base/error.h"

namespace pinewick::testing {
namespace {

struct Header {
  int version;
  int layer;
  int kbps;
  int sampleRate;
  int channelMode;
  std::size_t length;
  int samplesPerFrame;
};

// kbps by [MPEG 1 or not][layer - 1][index]; index 0 (free format) is not
// accepted: its frame length cannot be read from the header.
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};

// Needs four readable bytes at p, which the callers make sure of. For the bytes ff fb 90 00 it
// finds MPEG 1, layer III, 128 kbps and 44100 Hz, so 144 * 128000 / 44100 gives a length of 417
// bytes, or 418 with the padding bit set.
bool ParseHeader(const std::uint8_t* p, Header& h) {
  if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0) return false;
  const int versionBits = (p[1] >> 3) & 3;
  const int layerBits = (p[1] >> 1) & 3;
  const int bitrateIndex = p[2] >> 4;
  const int rateIndex = (p[2] >> 2) & 3;
  // Reserved codes, free format and the forbidden bitrate. Letting them through would also index
  // past the tables: layer bits 0 give layer 4, and rate index 3 has no entry.
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
  h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
  h.layer = 4 - layerBits;
  const bool mpeg1 = h.version == 1;
  h.kbps = kBitrates[mpeg1 ? 0 : 1][h.layer - 1][bitrateIndex];
  h.sampleRate = kMpeg1Rates[rateIndex] / (mpeg1 ? 1 : h.version == 2 ? 2 : 4);
  h.channelMode = p[3] >> 6;
  const int padding = (p[2] >> 1) & 1;
  const long bitsPerSecond = h.kbps * 1000L;
  if (h.layer == 1) {
    h.samplesPerFrame = 384;
    h.length = static_cast<std::size_t>((12 * bitsPerSecond / h.sampleRate + padding) * 4);
  } else {
    h.samplesPerFrame = (h.layer == 3 && !mpeg1) ? 576 : 1152;
    h.length = static_cast<std::size_t>(h.samplesPerFrame / 8 * bitsPerSecond / h.sampleRate + padding);
  }
  return true;
}

// Gives 0 when no tag starts the file, so the result is where the frames begin in either case. The
// size has seven bits in each of four bytes: 00 00 02 01 is 2 * 128 + 1 = 257, which with the
// ten-byte header makes 267.
std::size_t Id3v2Length(std::span<const std::uint8_t> file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  std::size_t size = 0;
  for (int i = 6; i < 10; ++i) {
    if (file[i] & 0x80) throw Error("ID3v2 tag with a bad size byte");
    size = size << 7 | file[i];
  }
  const bool footer = (file[5] & 0x10) != 0;
  const std::size_t length = 10 + size + (footer ? 10 : 0);
  if (length > file.size()) throw Error("ID3v2 tag runs past the end of the file");
  return length;
}

// Where an encoder's summary sits in a layer III frame: right after its side information.
std::size_t SummaryOffset(const std::uint8_t* frame, const Header& h) {
  const bool mono = h.channelMode == 3;
  const std::size_t sideInfo = h.version == 1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  // The bit is inverted: 0 means that a two-byte checksum follows the header. An MPEG 1 stereo
  // frame without one has its summary at 4 + 32 = 36.
  const bool crc = (frame[1] & 1) == 0;
  return 4 + (crc ? 2 : 0) + sideInfo;
}

// Whether the frame carries an encoder's summary in place of sound: "Xing" or "Info".
bool IsInformationFrame(std::span<const std::uint8_t> frame, const Header& h) {
  if (h.layer != 3) return false;
  const std::size_t at = SummaryOffset(frame.data(), h);
  if (frame.size() < at + 4) return false;
  const std::string tag(frame.begin() + static_cast<std::ptrdiff_t>(at),
                        frame.begin() + static_cast<std::ptrdiff_t>(at + 4));
  return tag == "Xing" || tag == "Info";
}

}  // namespace

Mp3Stream ScanMp3(std::span<const std::uint8_t> file) {
  std::size_t end = file.size();
  if (end >= 128 && file[end - 128] == 'T' && file[end - 127] == 'A' && file[end - 126] == 'G') end -= 128;

  Mp3Stream stream;
  Header first{};
  std::size_t pos = Id3v2Length(file);
  while (pos < end) {
    Header h{};
    if (end - pos < 4 || !ParseHeader(&file[pos], h)) {
      throw Error("no valid MPEG audio frame at byte " + std::to_string(pos));
    }
    if (stream.frames == 0) {
      first = h;
      stream.minKbps = stream.maxKbps = h.kbps;
    } else if (h.version != first.version || h.layer != first.layer || h.sampleRate != first.sampleRate ||
               h.channelMode != first.channelMode) {
      throw Error("frame at byte " + std::to_string(pos) + " changes the stream format");
    }
    // Checked before pos moves, so pos never passes end inside the loop and the subtraction cannot
    // wrap around.
    if (h.length > end - pos) throw Error("frame at byte " + std::to_string(pos) + " is cut short");
    stream.minKbps = std::min(stream.minKbps, h.kbps);
    stream.maxKbps = std::max(stream.maxKbps, h.kbps);
    ++stream.frames;
    pos += h.length;
  }
  if (stream.frames == 0) throw Error("no MPEG audio frames");
  stream.version = first.version;
  stream.layer = first.layer;
  stream.sampleRate = first.sampleRate;
  stream.channels = first.channelMode == 3 ? 1 : 2;
  stream.samplesPerFrame = first.samplesPerFrame;
  return stream;
}

std::vector<std::uint8_t> FirstMp3Frames(std::span<const std::uint8_t> file, long count) {
  // Called for its errors alone: after it, each frame up to a trailing tag is known to be whole,
  // so subspan stays in range. The loop below ends at an ID3v1 tag because its 'T' is no frame
  // sync.
  ScanMp3(file);
  std::size_t pos = Id3v2Length(file);
  std::vector<std::uint8_t> cut;
  for (long taken = 0; taken < count;) {
    Header h{};
    if (file.size() - pos < 4 || !ParseHeader(&file[pos], h)) {
      throw Error("the file has fewer than " + std::to_string(count) + " audio frames");
    }
    const std::span<const std::uint8_t> frame = file.subspan(pos, h.length);
    // A summary is skipped only before the first kept frame, and it does not add to taken.
    if (cut.empty() && IsInformationFrame(frame, h)) {
      pos += h.length;
      continue;
    }
    cut.insert(cut.end(), frame.begin(), frame.end());
    pos += h.length;
    ++taken;
  }
  return cut;
}

std::vector<std::uint8_t> WithSummaryFrame(std::span<const std::uint8_t> frames) {
  const Mp3Stream stream = ScanMp3(frames);
  Header h{};
  const bool id3v1 = frames.size() >= 128 && frames[frames.size() - 128] == 'T' &&
                     frames[frames.size() - 127] == 'A' && frames[frames.size() - 126] == 'G';
  if (!ParseHeader(frames.data(), h) || Id3v2Length(frames) != 0 || id3v1 || stream.layer != 3) {
    throw Error("a summary frame goes before bare layer III frames");
  }
  std::array<std::uint8_t, 4> head{frames[0], frames[1], frames[2], frames[3]};
  head[2] &= ~0x02;  // unpadded: its length is the header's alone
  // Parsed again so that h.length loses the padding byte too, as in 418 becoming 417.
  ParseHeader(head.data(), h);
  // Made whole at once: growing it from the header alone trips gcc 12's bounds warning at -O3.
  std::vector<std::uint8_t> summary(h.length, 0);
  std::copy(head.begin(), head.end(), summary.begin());
  const auto putBigEndian = [&](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) summary[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
  };
  const std::size_t at = SummaryOffset(summary.data(), h);
  const std::string tag = "Info";
  std::copy(tag.begin(), tag.end(), summary.begin() + static_cast<std::ptrdiff_t>(at));
  constexpr std::uint32_t kFramesAndBytes = 0x3;
  putBigEndian(at + 4, kFramesAndBytes);
  // The count leaves out the summary frame itself, while the byte total below takes it in.
  putBigEndian(at + 8, static_cast<std::uint32_t>(stream.frames));
  putBigEndian(at + 12, static_cast<std::uint32_t>(h.length + frames.size()));
  summary.insert(summary.end(), frames.begin(), frames.end());
  return summary;
}

}  // namespace pinewick::testing
