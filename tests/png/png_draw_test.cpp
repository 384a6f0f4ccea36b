/*
 * Draws small PNG pictures onto prefilled surfaces and checks the pixels byte for byte. A test
 * builds a file in memory, loads it into a PngImage, makes a surface with FilledSurface, draws,
 * and reads the result through RgbaAt. The marker that FilledSurface puts in the alpha bytes must
 * still be there afterwards, so the expected pixels end in it. Blending, transparent colours,
 * palette alpha, clipping and an empty image are covered.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "imaging/color.h"
#include "imaging/png/png_image.h"
#include "imaging/surface.h"
#include "support/png_writer.h"

namespace pinewick {
namespace {

using png_test::Big16;
using png_test::Bytes;
using png_test::Chunk;
using png_test::SimplePng;

// Differs from the source alphas used below, so an alpha copied from the picture would show up.
constexpr std::uint8_t kMarker = 0x5A;

// A surface filled like the skin and star loads fill it, with a marker in
// every alpha byte to show that drawing leaves alpha alone.
Surface FilledSurface(int width, int height, Color fill) {
  // Fill comes first: whatever it leaves in the alpha bytes is then replaced by the marker.
  Surface surface(width, height);
  surface.Fill(fill);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) surface.PixelAt(x, y)[kAlpha] = kMarker;
  }
  return surface;
}

// Picks bytes by channel index, so expectations can be written as red, green, blue, alpha whatever
// the surface's byte order.
std::array<std::uint8_t, 4> RgbaAt(const Surface& surface, int x, int y) {
  const std::uint8_t* p = surface.PixelAt(x, y);
  return {p[kRed], p[kGreen], p[kBlue], p[kAlpha]};
}

// One grey level stands for all three colour channels, so the same case can be written as grey,
// RGB or palette data.
struct BlendCase {
  std::uint8_t source;
  std::uint8_t alpha;
  std::uint8_t fill;
  std::uint8_t expected;
};

// Found by GoogleTest for failure output. The int casts make the bytes print as numbers, not as
// characters.
void PrintTo(const BlendCase& c, std::ostream* os) {
  *os << "s " << int{c.source} << ", a " << int{c.alpha} << ", f " << int{c.fill};
}

// Multiplying by 257 puts the byte in both halves of the sample: 128 becomes 0x8080, whose high
// byte is 128 again. That lets the 16-bit file share the 8-bit expectation. The 0 put in front is
// the row's filter type.
Bytes Rgba16Rows(const BlendCase& c) {
  const auto wide = [](std::uint8_t v) { return static_cast<std::uint16_t>(v * 257); };
  Bytes rows = Big16({wide(c.source), wide(c.source), wide(c.source), wide(c.alpha)});
  rows.insert(rows.begin(), 0);
  return rows;
}

class PngDrawBlendTest : public ::testing::TestWithParam<BlendCase> {};

// Writes the same pixel four ways, as 8-bit RGBA, grey with alpha, 16-bit RGBA and a one-entry
// palette with tRNS alpha, and expects the same result from each. For source 255, alpha 128, fill
// 128 that is (255 * 128 + 128 * 127 + 255) / 256 = 49151 / 256, rounded down to 191.
TEST_P(PngDrawBlendTest, CompositesOverTheFill) {
  const BlendCase& c = GetParam();
  const Color fill = MakeColor(c.fill, c.fill, c.fill);
  const std::uint8_t e = c.expected;
  const std::array<std::uint8_t, 4> expected = {e, e, e, kMarker};
  const Bytes files[] = {
      SimplePng(1, 1, 8, 6, Bytes{0, c.source, c.source, c.source, c.alpha}),
      SimplePng(1, 1, 8, 4, Bytes{0, c.source, c.alpha}),
      SimplePng(1, 1, 16, 6, Rgba16Rows(c)),
      SimplePng(1, 1, 8, 3, Bytes{0, 0}, {Chunk("PLTE", Bytes{c.source, c.source, c.source}), Chunk("tRNS", Bytes{c.alpha})}),
  };
  for (const Bytes& file : files) {
    PngImage image;
    image.LoadFromMemory(file);
    SCOPED_TRACE("colour type " + std::to_string(static_cast<int>(image.ColorType())) + ", " +
                 std::to_string(image.BitDepth()) + " bits");
    Surface surface = FilledSurface(1, 1, fill);
    image.Draw(surface);
    EXPECT_EQ(RgbaAt(surface, 0, 0), expected);
  }
}

// floor((s * a + f * (255 - a) + 255) / 256), worked by hand.
INSTANTIATE_TEST_SUITE_P(Png, PngDrawBlendTest,
                         ::testing::Values(BlendCase{77, 255, 128, 77}, BlendCase{77, 0, 128, 128},
                                           BlendCase{255, 128, 128, 191}, BlendCase{255, 128, 0, 128},
                                           BlendCase{0, 128, 128, 64}, BlendCase{200, 1, 0, 1},
                                           BlendCase{0, 254, 255, 1}, BlendCase{255, 255, 0, 255},
                                           BlendCase{0, 0, 255, 255}));

// The six colour bytes all differ, so swapped channels or pixels cannot pass unnoticed.
TEST(PngDrawTest, CopiesOpaqueColoursChannelByChannel) {
  PngImage image;
  image.LoadFromMemory(SimplePng(2, 1, 8, 2, Bytes{0, 10, 20, 30, 250, 240, 230}));
  Surface surface = FilledSurface(2, 1, kGrey);
  image.Draw(surface);
  EXPECT_EQ(RgbaAt(surface, 0, 0), (std::array<std::uint8_t, 4>{10, 20, 30, kMarker}));
  EXPECT_EQ(RgbaAt(surface, 1, 0), (std::array<std::uint8_t, 4>{250, 240, 230, kMarker}));
}

// In each picture the first pixel equals the tRNS colour and must show the fill; the second must
// be drawn. In the 16-bit case the samples are 0x3200 and 0x3246, which share a high byte, so the
// key has to be compared before the low byte is dropped.
TEST(PngDrawTest, SingleTransparentColourKeepsTheFill) {
  struct Case {
    const char* name;
    Bytes file;
    Color fill;
    std::array<std::uint8_t, 4> second;  // the opaque pixel
  };
  const Case cases[] = {
      {"RGB on grey", SimplePng(2, 1, 8, 2, Bytes{0, 5, 6, 7, 50, 60, 70}, {Chunk("tRNS", Big16({5, 6, 7}))}), kGrey,
       {50, 60, 70, kMarker}},
      {"16-bit grey on black",
       SimplePng(2, 1, 16, 0, Bytes{0, 0x32, 0x00, 0x32, 0x46}, {Chunk("tRNS", Big16({0x3200}))}), kBlack,
       {0x32, 0x32, 0x32, kMarker}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngImage image;
    image.LoadFromMemory(c.file);
    Surface surface = FilledSurface(2, 1, c.fill);
    image.Draw(surface);
    // Both fills are grey levels, so red stands for the other two channels as well.
    const std::uint8_t f = RedOf(c.fill);
    EXPECT_EQ(RgbaAt(surface, 0, 0), (std::array<std::uint8_t, 4>{f, f, f, kMarker}));
    EXPECT_EQ(RgbaAt(surface, 1, 0), c.second);
  }
}

// The data byte holds 2-bit indexes from the high end: 0, 1, 2 and two bits of padding. The tRNS
// chunk covers two of the three entries, so the third is opaque. Black at alpha 128 over 128 gives
// (0 + 128 * 127 + 255) / 256 = 64.
TEST(PngDrawTest, GradedPaletteAlphaIsComposited) {
  PngImage image;
  image.LoadFromMemory(SimplePng(3, 1, 2, 3, Bytes{0, 0b00011000},
                                 {Chunk("PLTE", Bytes{255, 255, 255, 0, 0, 0, 10, 20, 30}), Chunk("tRNS", Bytes{128, 128})}));
  Surface surface = FilledSurface(3, 1, kGrey);
  image.Draw(surface);
  EXPECT_EQ(RgbaAt(surface, 0, 0), (std::array<std::uint8_t, 4>{191, 191, 191, kMarker}));
  EXPECT_EQ(RgbaAt(surface, 1, 0), (std::array<std::uint8_t, 4>{64, 64, 64, kMarker}));
  EXPECT_EQ(RgbaAt(surface, 2, 0), (std::array<std::uint8_t, 4>{10, 20, 30, kMarker}));
}

// The picture covers the top left corner; the other three pixels keep both fill and marker.
TEST(PngDrawTest, LeavesTheSurfaceBeyondThePictureAlone) {
  PngImage image;
  image.LoadFromMemory(SimplePng(1, 1, 8, 0, Bytes{0, 200}));
  Surface surface = FilledSurface(2, 2, kGrey);
  image.Draw(surface);
  EXPECT_EQ(RgbaAt(surface, 0, 0), (std::array<std::uint8_t, 4>{200, 200, 200, kMarker}));
  for (const auto& [x, y] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
    EXPECT_EQ(RgbaAt(surface, x, y), (std::array<std::uint8_t, 4>{128, 128, 128, kMarker}));
  }
}

// The one row of the surface takes samples 1 and 2; the third column and the second row of the
// picture have nowhere to go.
TEST(PngDrawTest, ClipsToASmallerSurface) {
  PngImage image;
  image.LoadFromMemory(SimplePng(3, 2, 8, 0, Bytes{0, 1, 2, 3, 0, 4, 5, 6}));
  Surface surface = FilledSurface(2, 1, kBlack);
  image.Draw(surface);
  EXPECT_EQ(RgbaAt(surface, 0, 0), (std::array<std::uint8_t, 4>{1, 1, 1, kMarker}));
  EXPECT_EQ(RgbaAt(surface, 1, 0), (std::array<std::uint8_t, 4>{2, 2, 2, kMarker}));
}

// A default-constructed image is 0 x 0. The whole surface is compared with a copy taken before the
// call.
TEST(PngDrawTest, EmptyImageDrawsNothing) {
  Surface surface = FilledSurface(2, 2, kGrey);
  const Surface before = surface;
  PngImage().Draw(surface);
  EXPECT_EQ(surface, before);
}

}  // namespace
}  // namespace pinewick
