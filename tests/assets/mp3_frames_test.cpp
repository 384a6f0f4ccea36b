#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/mp3_frames.h"
#include "support/error_text.h"

namespace pinewick::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A frame: four header bytes, then zeros up to the length the standard
// gives for that header (worked out by hand in the tables below).
Bytes Frame(std::initializer_list<std::uint8_t> header, std::size_t length) {
  Bytes out(header);
  out.resize(length, 0);
  return out;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, joint stereo: 144 * 128000 / 44100
// = 417 bytes, 418 with the padding bit.
const Bytes kStereo = Frame({0xff, 0xfb, 0x90, 0x64}, 417);
const Bytes kStereoPadded = Frame({0xff, 0xfb, 0x92, 0x64}, 418);
// Same at 48 kHz: 144 * 128000 / 48000 = 384 bytes.
const Bytes kStereo48k = Frame({0xff, 0xfb, 0x94, 0x64}, 384);
// MPEG-2 layer III, 64 kbit/s, 22.05 kHz, mono: 72 * 64000 / 22050 = 208.
const Bytes kMpeg2Mono = Frame({0xff, 0xf3, 0x80, 0xc0}, 208);
// MPEG-1 layer I, 32 kbit/s, 48 kHz: (12 * 32000 / 48000) * 4 = 32 bytes.
const Bytes kLayer1 = Frame({0xff, 0xff, 0x14, 0x00}, 32);
// ID3v2.4 tag with 20 bytes of body (size is stored 7 bits a byte).
const Bytes kId3v2 = Cat({Text("ID3"), {4, 0, 0, 0, 0, 0, 20}, Bytes(20, 'x')});

struct GoodCase {
  const char* name;
  Bytes file;
  long frames;
  int samplesPerFrame;
  int sampleRate;
  int channels;
  int layer;
};

TEST(Mp3Frames, CountsFramesOfEveryLayoutItAccepts) {
  const GoodCase cases[] = {
      {"padded and unpadded frames", Cat({kStereo, kStereoPadded, kStereo}), 3, 1152, 44100, 2, 3},
      {"ID3v2 tag first", Cat({kId3v2, kStereo, kStereo}), 2, 1152, 44100, 2, 3},
      {"ID3v1 tag last", Cat({kStereo, Text("TAG"), Bytes(125, ' ')}), 1, 1152, 44100, 2, 3},
      {"MPEG-2 mono", Cat({kMpeg2Mono, kMpeg2Mono}), 2, 576, 22050, 1, 3},
      {"layer I", Cat({kLayer1, kLayer1, kLayer1, kLayer1}), 4, 384, 48000, 2, 1},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mp3Stream s = ScanMp3(c.file);
    EXPECT_EQ(s.frames, c.frames);
    EXPECT_EQ(s.samplesPerFrame, c.samplesPerFrame);
    EXPECT_EQ(s.sampleRate, c.sampleRate);
    EXPECT_EQ(s.channels, c.channels);
    EXPECT_EQ(s.layer, c.layer);
  }
  EXPECT_DOUBLE_EQ(ScanMp3(Cat({kMpeg2Mono, kMpeg2Mono})).Seconds(), 2 * 576 / 22050.0);
}

struct BadCase {
  const char* name;
  Bytes file;
  std::string error;
};

TEST(Mp3Frames, RejectsWhatIsNotAWholeMp3) {
  Bytes reservedRate = kStereo;
  reservedRate[2] = 0x9c;
  Bytes freeFormat = kStereo;
  freeFormat[2] = 0x00;
  const BadCase cases[] = {
      {"empty file", {}, "no MPEG audio frames"},
      {"only a tag", kId3v2, "no MPEG audio frames"},
      {"a WAV file", Cat({Text("RIFF"), Bytes(4, 0), Text("WAVEfmt "), Bytes(400, 0)}),
       "no valid MPEG audio frame at byte 0"},
      {"last frame cut short", Cat({kStereo, Bytes(kStereo.begin(), kStereo.begin() + 100)}),
       "frame at byte 417 is cut short"},
      {"a lone header", Bytes(kStereo.begin(), kStereo.begin() + 3), "no valid MPEG audio frame at byte 0"},
      {"junk between frames", Cat({kStereo, Bytes(5, 0), kStereo}), "no valid MPEG audio frame at byte 417"},
      {"sample rate changes", Cat({kStereo, kStereo48k}), "frame at byte 417 changes the stream format"},
      {"reserved sample rate", reservedRate, "no valid MPEG audio frame at byte 0"},
      {"free-format bitrate", freeFormat, "no valid MPEG audio frame at byte 0"},
      {"tag longer than the file", Cat({Text("ID3"), {4, 0, 0, 0, 0, 0x7f, 0}, kStereo}),
       "ID3v2 tag runs past the end of the file"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] { ScanMp3(c.file); }), c.error);
  }
}

// An encoder's summary in place of sound: its tag where the side information
// of an MPEG-1 stereo frame ends (4 + 32 bytes in).
Bytes SummaryFrame(const std::string& tag) {
  Bytes frame = kStereo;
  std::copy(tag.begin(), tag.end(), frame.begin() + 36);
  return frame;
}

TEST(Mp3Frames, FirstFramesLeaveTheTagsAndTheEncodersSummaryOff) {
  Bytes marked = kStereoPadded;
  marked[100] = 7;  // told apart from every other frame
  const struct {
    const char* name;
    Bytes file;
    long count;
    Bytes cut;
  } cases[] = {
      {"plain frames", Cat({kStereo, marked, kStereo}), 2, Cat({kStereo, marked})},
      {"every frame", Cat({kStereo, marked}), 2, Cat({kStereo, marked})},
      {"ID3v2 tag and Info frame", Cat({kId3v2, SummaryFrame("Info"), marked, kStereo}), 1, marked},
      {"Xing frame", Cat({SummaryFrame("Xing"), kStereo, marked}), 2, Cat({kStereo, marked})},
      {"a summary's look-alike later on is sound", Cat({kStereo, SummaryFrame("Info")}), 2,
       Cat({kStereo, SummaryFrame("Info")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes cut = FirstMp3Frames(c.file, c.count);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(ScanMp3(cut).frames, c.count);
  }
  EXPECT_EQ(ErrorOf([&] { FirstMp3Frames(Cat({SummaryFrame("Info"), kStereo, Text("TAG"), Bytes(125, ' ')}), 2); }),
            "the file has fewer than 2 audio frames");
  EXPECT_EQ(ErrorOf([&] { FirstMp3Frames(Cat({kStereo, Bytes(5, 0)}), 1); }), "no valid MPEG audio frame at byte 417");
}

TEST(Mp3Frames, ASummaryFrameCountsTheFramesAfterIt) {
  const Bytes frames = Cat({kStereoPadded, kStereo, kStereo});
  const Bytes file = WithSummaryFrame(frames);
  // Unpadded, of the first frame's kind; "Info" after 32 bytes of side
  // information, flags for a frame and a byte count, 3 frames, 417 + 1252 bytes.
  ASSERT_EQ(file.size(), 417 + frames.size());
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0xff, 0xfb, 0x90, 0x64}));
  EXPECT_EQ(Bytes(file.begin() + 36, file.begin() + 52),
            Cat({Text("Info"), {0, 0, 0, 3}, {0, 0, 0, 3}, {0, 0, 0x06, 0x85}}));
  EXPECT_EQ(Bytes(file.begin() + 417, file.end()), frames);
  EXPECT_EQ(FirstMp3Frames(file, 3), frames) << "not taken for a summary";

  for (const Bytes& wrong : {Cat({kId3v2, kStereo}), Cat({kStereo, Text("TAG"), Bytes(125, ' ')}), kLayer1}) {
    EXPECT_EQ(ErrorOf([&] { WithSummaryFrame(wrong); }), "a summary frame goes before bare layer III frames");
  }
}

}  // namespace
}  // namespace pinewick::testing
