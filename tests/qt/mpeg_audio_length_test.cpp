#include "platform/qt/mpeg_audio_length.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "settings_file/scratch_folder.h"
#include "support/mp3_frames.h"
#include "support/read_file.h"

// The frame count the sound device falls back on, over files of frames whose
// lengths are worked out by hand.

namespace pinewick::qt {
namespace {

std::string Frame(std::initializer_list<unsigned char> header, std::size_t length) {
  std::string frame(header.begin(), header.end());
  frame.resize(length, '\0');
  return frame;
}

std::string Repeat(const std::string& part, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += part;
  return all;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz: 417 bytes (418 padded), 1152 samples.
const std::string kStereo = Frame({0xff, 0xfb, 0x90, 0x64}, 417);
const std::string kStereoPadded = Frame({0xff, 0xfb, 0x92, 0x64}, 418);
// MPEG-2 layer III, 64 kbit/s, 22.05 kHz, mono: 208 bytes, 576 samples.
const std::string kMpeg2Mono = Frame({0xff, 0xf3, 0x80, 0xc0}, 208);
// MPEG-1 layer I, 32 kbit/s, 48 kHz: 32 bytes, 384 samples (8 ms).
const std::string kLayer1 = Frame({0xff, 0xff, 0x14, 0x00}, 32);
// ID3v2.4 tag with 20 bytes of body, and one with a footer as well.
const std::string kId3v2 = std::string("ID3\x04\0\0\0\0\0\x14", 10) + std::string(20, 'x');
const std::string kId3v2Footer = std::string("ID3\x04\0\x10\0\0\0\x14", 10) + std::string(30, 'x');

TEST(MpegAudioLengthTest, CountsTheFramesTheFileBeginsWith) {
  const struct {
    const char* name;
    std::string bytes;
    std::optional<std::uint32_t> ms;
  } cases[] = {
      // 1152 / 44100 s is 26.122 ms.
      {"one frame", kStereo, 26},
      {"padded and unpadded", kStereo + kStereoPadded + kStereo, 78},
      {"after an ID3v2 tag", kId3v2 + kStereo + kStereo, 52},
      {"after a tag with a footer", kId3v2Footer + kStereo, 26},
      {"up to an ID3v1 tag", kStereo + kStereo + "TAG" + std::string(125, ' '), 52},
      {"up to junk", kStereo + std::string(5, '\0') + kStereo, 26},
      {"a last frame cut short is not counted", kStereo + kStereo.substr(0, 100), 26},
      {"MPEG-2 mono", Repeat(kMpeg2Mono, 4), 104},   // 4 * 576 / 22050 s
      {"layer I", Repeat(kLayer1, 125), 1000},       // 125 * 8 ms
      {"empty", "", std::nullopt},
      {"only a tag", kId3v2, std::nullopt},
      {"text", "Ding dong, merrily on high\n", std::nullopt},
      {"a tag saying it is longer than the file", std::string("ID3\x04\0\0\0\0\x7f\0", 10) + kStereo, std::nullopt},
  };
  const ScratchFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder / "Sound.mp3";
    WriteWholeFile(path, c.bytes);
    EXPECT_EQ(MpegAudioLengthMs(path), c.ms);
  }
  std::filesystem::create_directories(folder / "Folder.mp3");
  EXPECT_EQ(MpegAudioLengthMs(folder / "Folder.mp3"), std::nullopt);
  EXPECT_EQ(MpegAudioLengthMs(folder / "Missing.mp3"), std::nullopt);
}

TEST(MpegAudioLengthTest, AShippedSoundLastsAsItsFramesSay) {
  const std::vector<std::uint8_t> bell = pinewick::testing::ReadFileBytes(PINEWICK_ASSETS_DIR "/sounds/SoftBell.mp3");
  // The encoder's summary frame counts as a silent frame here.
  const double ms = pinewick::testing::ScanMp3(bell).Seconds() * 1000.0;
  EXPECT_NEAR(MpegAudioLengthMs(PINEWICK_ASSETS_DIR "/sounds/SoftBell.mp3").value_or(0), ms, 0.5);
}

}  // namespace
}  // namespace pinewick::qt
