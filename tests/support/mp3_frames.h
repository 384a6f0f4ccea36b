#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pinewick::testing {

// What a walk over an MPEG audio stream found.
struct Mp3Stream {
  int version = 0;  // 1, 2, or 25 for MPEG 2.5
  int layer = 0;
  int sampleRate = 0;
  int channels = 0;
  int samplesPerFrame = 0;
  long frames = 0;
  int minKbps = 0;
  int maxKbps = 0;

  double Seconds() const { return static_cast<double>(frames) * samplesPerFrame / sampleRate; }
};

// Walks the frame headers of a whole MP3 file: an optional ID3v2 tag, then
// frames back to back to the very end (or to a trailing 128-byte ID3v1
// tag). Version, layer, sample rate and channel mode must stay the same
// throughout, as every encoder writes them. Throws pinewick::Error naming the
// offset of the first byte that is not a valid frame, a frame cut short, or
// a stream without frames.
Mp3Stream ScanMp3(std::span<const std::uint8_t> file);

// The first `count` audio frames of an MP3 file, as a file of their own:
// without its tags and without an encoder's Xing or Info frame, whose counts
// would speak of the whole file. Cut at a frame's end, every frame decodes as
// it did. Throws pinewick::Error when the file holds fewer frames.
std::vector<std::uint8_t> FirstMp3Frames(std::span<const std::uint8_t> file, long count);

// The frames with an encoder's summary frame before them, as LAME writes one
// for a constant bitrate: "Info" with their count and the stream's bytes, in
// a silent frame shaped as the first of them. Decoders take the length from
// it rather than estimating it as they play. The frames must be whole, of
// layer III, without tags; throws pinewick::Error when they are not.
std::vector<std::uint8_t> WithSummaryFrame(std::span<const std::uint8_t> frames);

}  // namespace pinewick::testing
