#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pinewick::qt {

// The playing time in ms of the MPEG audio frames a file begins with (after
// an ID3v2 tag), counted frame by frame up to the first bytes that are not a
// whole frame. For an MP3 whose length the decoder cannot tell at once: one
// without an encoder's summary frame, whose length GStreamer only estimates
// as it plays. Nothing when the file cannot be read or holds no frame.
std::optional<std::uint32_t> MpegAudioLengthMs(const std::string& path);

}  // namespace pinewick::qt
