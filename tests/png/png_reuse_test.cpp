// One PngImage loading picture after picture keeps its buffers; what it
// shows must never depend on what it decoded before.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "imaging/color.h"
#include "imaging/png/png_image.h"
#include "imaging/surface.h"
#include "png/png_test_data.h"
#include "support/png_writer.h"

namespace pinewick {
namespace {

using png_test::Bytes;
using png_test::Chunk;
using png_test::Compress;
using png_test::IendChunk;
using png_test::IhdrChunk;
using png_test::PngFile;
using png_test::SimplePng;

// Everything a caller can read after a load.
struct Seen {
  std::string error;  // empty: it loaded
  int width = 0;
  int height = 0;
  int colorType = 0;
  int bitDepth = 0;
  bool interlaced = false;
  Bytes rgba;
  std::vector<Bytes> alphaRows;  // AlphaScanline(y) for every row, empty where it is nullptr
  bool alphaOutsideRows = false;  // AlphaScanline(-1) or AlphaScanline(height) gave a row

  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os) {
  *os << (s.error.empty() ? "loaded" : "error \"" + s.error + "\"") << ", " << s.width << " x " << s.height
      << ", colour type " << s.colorType << ", depth " << s.bitDepth << ", " << s.rgba.size() << " RGBA bytes, "
      << s.alphaRows.size() << " alpha rows";
}

Seen Show(const PngImage& image, const std::string& error = {}) {
  Seen seen;
  seen.error = error;
  seen.width = image.Width();
  seen.height = image.Height();
  seen.colorType = static_cast<int>(image.ColorType());
  seen.bitDepth = image.BitDepth();
  seen.interlaced = image.Interlaced();
  seen.rgba = png_test::RgbaOf(image);
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* row = image.AlphaScanline(y);
    seen.alphaRows.push_back(row == nullptr ? Bytes{} : Bytes(row, row + image.Width()));
  }
  seen.alphaOutsideRows = image.AlphaScanline(-1) != nullptr || image.AlphaScanline(image.Height()) != nullptr;
  return seen;
}

Seen Load(PngImage& image, const Bytes& file) {
  try {
    image.LoadFromMemory(file);
  } catch (const Error& e) {
    return Show(image, e.what());
  }
  return Show(image);
}

Bytes SurfaceBytes(const Surface& surface) {
  Bytes out;
  for (int y = 0; y < surface.Height(); ++y) {
    const std::uint8_t* row = surface.ScanLine(y);
    out.insert(out.end(), row, row + static_cast<std::size_t>(surface.Width()) * kBytesPerPixel);
  }
  return out;
}

Bytes SuiteFile(const std::string& name) { return png_test::ReadFileBytes(png_test::PngSuiteDir() + "/" + name); }

// Rows (filter byte 0) of pseudo-random bytes, seeded so that two pictures
// of one size still differ.
Bytes NoiseRows(std::size_t rows, std::size_t rowBytes, std::uint32_t seed) {
  Bytes out;
  for (std::size_t y = 0; y < rows; ++y) {
    out.push_back(0);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      seed = seed * 1103515245u + 12345u;
      out.push_back(static_cast<std::uint8_t>(seed >> 16));
    }
  }
  return out;
}

// 64 x 48 RGBA: larger than every PngSuite picture, so the buffers grow.
const Bytes kLargeRows = NoiseRows(48, 64 * 4, 7);

Bytes LargeRgba() { return SimplePng(64, 48, 8, 6, kLargeRows); }

// The large picture's header with only half its compressed rows: fails while
// inflating, after part of the buffer is written.
Bytes LargeRgbaCutShort() {
  const Bytes compressed = Compress(kLargeRows);
  const Bytes half(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2));
  return PngFile({IhdrChunk(64, 48, 8, 6), Chunk("IDAT", half), IendChunk()});
}

// The large picture with a bad filter type in its last row: fails while
// unfiltering, after every byte was inflated.
Bytes LargeRgbaBadLastFilter() {
  Bytes rows = kLargeRows;
  rows[47 * (64 * 4 + 1)] = 9;
  return SimplePng(64, 48, 8, 6, rows);
}

struct Step {
  const char* name;
  Bytes file;
  bool corrupt;
};

std::vector<Step> Sequence() {
  return {
      {"RGBA 8 bits", SuiteFile("basn6a08.png"), false},
      {"large RGBA", LargeRgba(), false},
      {"interlaced grey 1 bit", SuiteFile("basi0g01.png"), false},
      {"large RGBA cut short", LargeRgbaCutShort(), true},
      {"palette 4 bits", SuiteFile("basn3p04.png"), false},
      {"large RGBA with a bad filter", LargeRgbaBadLastFilter(), true},
      {"grey with alpha 16 bits", SuiteFile("basn4a16.png"), false},
      {"1 x 1 palette", SuiteFile("s01n3p01.png"), false},
      {"bad CRC", SuiteFile("xcsn0g01.png"), true},
      {"interlaced RGBA 16 bits", SuiteFile("basi6a16.png"), false},
      {"RGB 16 bits", SimplePng(5, 3, 16, 2, NoiseRows(3, 5 * 6, 11)), false},
      {"large RGBA again", LargeRgba(), false},
      {"interlaced 1 x 1 palette", SuiteFile("s01i3p01.png"), false},
  };
}

TEST(PngReuseTest, EachLoadShowsWhatAFreshImageShows) {
  PngImage reused;
  for (const Step& step : Sequence()) {
    SCOPED_TRACE(step.name);
    PngImage fresh;
    const Seen expected = Load(fresh, step.file);
    EXPECT_EQ(expected.error.empty(), !step.corrupt) << expected.error;
    EXPECT_EQ(Load(reused, step.file), expected);
  }
}

// A failed load after a good one, failing at each stage of the decoding.
struct FailureCase {
  const char* name;
  Bytes file;
  const char* message;  // a fragment the error must contain
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PngReuseFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PngReuseFailureTest, LeavesAnEmptyImageThatDrawsNothing) {
  PngImage image;
  image.LoadFromMemory(LargeRgba());
  ASSERT_EQ(image.Width(), 64);
  try {
    image.LoadFromMemory(GetParam().file);
    FAIL() << "loaded a " << image.Width() << " x " << image.Height() << " image";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
  }
  // Nothing of the large picture, nor of the failed one, is left to read.
  EXPECT_EQ(Show(image), Show(PngImage()));
  Surface surface(8, 8);
  surface.Fill(kGrey);
  const Bytes filled = SurfaceBytes(surface);
  image.Draw(surface);
  EXPECT_EQ(SurfaceBytes(surface), filled);
}

INSTANTIATE_TEST_SUITE_P(
    Png, PngReuseFailureTest,
    ::testing::Values(FailureCase{"BadCrc", SuiteFile("xcsn0g01.png"), "bad CRC in IDAT chunk"},
                      FailureCase{"TooLarge", PngFile({IhdrChunk(20000, 10, 8, 6)}), "image too large"},
                      FailureCase{"CutShort", LargeRgbaCutShort(), "not enough image data"},
                      FailureCase{"BadFilter", LargeRgbaBadLastFilter(), "bad filter type 9 in row 47"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pinewick
