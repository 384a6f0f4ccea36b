#pragma once

#include <cstdint>
#include <span>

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

}  // namespace pinewick::testing
