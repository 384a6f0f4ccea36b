/*
 * Tests the text raster service that the caption tests draw with. Coverage tells how many of a
 * pixel's 64 samples a glyph covers; PaintText must mix background and colour in that proportion,
 * keep the alpha bytes and clip at the surface edges. Glyphs follow each other by whole-pixel
 * advances, so a test can place the second one by the width of the first. Styles are checked by
 * their effect on coverage or on painted rows, not by stored images.
 */
#include "support/text_rasteriser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace pinewick {
namespace {


// The font's own colour is white throughout; what PaintText draws with is its separate colour
// argument.
Font Face(int size = 15, unsigned style = 0, std::string name = "DS-Digital") {
  return Font{std::move(name), size, style, kWhite};
}

TEST(RasterText, CellHeightIsThePointSizeAt96PixelsPerInch) {
  struct Case {
    int points, pixels;
  };
  // Points times 96 / 72, rounded: 10 gives 13.33, so 13, and 11 gives 14.67, so 15. Zero and
  // negative sizes end at 1 pixel, and very large ones are capped.
  for (const Case c : {Case{15, 20}, Case{12, 16}, Case{10, 13}, Case{11, 15}, Case{1, 1}, Case{0, 1}, Case{-8, 1},
                       Case{9999, 667}}) {
    EXPECT_EQ(TestTextRasteriser::CellHeight(Face(c.points)), c.pixels) << c.points;
  }
}

TEST(RasterText, MeasuresTheSumOfWholePixelAdvancesAndTheCellHeight) {
  TestTextRasteriser text;
  struct Case {
    std::string text;
    Font font;
    // A "zero=" in the font name sets the advance of the digit 0, so "00:1" with 14 is 14 + 14 + 5
    // + 10 = 43.
    int width, height;
  };
  // At 20 pixels a design unit is 5/6 pixel: five-column glyphs advance 12
  // units (10 px), the space 8 (7 px), ",", ":" and "." 6 (5 px).
  for (const Case& c : {Case{"12 days, 05:07:09", Face(), 149, 20}, Case{"", Face(), 0, 20},
                        Case{"0", Face(15, kFontBold), 11, 20}, Case{"0", Face(30), 20, 40},
                        Case{"00:1", Face(15, 0, "Test zero=14"), 43, 20}, Case{"0", Face(15, 0, "zero=3"), 3, 20},
                        Case{"i", Face(), 7, 20}}) {
    const TextExtent extent = text.MeasureText(c.font, c.text);
    EXPECT_EQ(extent.width, c.width) << c.text << " in " << c.font.name;
    EXPECT_EQ(extent.height, c.height) << c.text;
  }
}

// Colour bytes mix background and colour by coverage; alpha bytes stay.
TEST(RasterText, DrawsAntiAliasedCoverageAndLeavesAlphaAlone) {
  TestTextRasteriser text;
  const Font font = Face();
  const Color background = MakeColor(0x60, 0x40, 0x20), colour = MakeColor(0x80, 0xA0, 0xC0);
  Surface s(30, 22);
  s.Fill(background);
  // The values reach at most 29 * 7 + 21 = 224, so none wraps, and neighbours differ enough to
  // reveal a stray write.
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 30; ++x) s.PixelAt(x, y)[kAlpha] = static_cast<std::uint8_t>(x * 7 + y);
  text.PaintText(s, font, colour, 1, 1, "Ag");

  int partial = 0, full = 0;
  for (int y = 0; y < 22; ++y) {
    for (int x = 0; x < 30; ++x) {
      const int a = text.Coverage(font, 'A', x - 1, y - 1);
      // The second glyph starts at 11: the text origin 1 plus the 10 pixel advance of the first.
      const int g = text.Coverage(font, 'g', x - 11, y - 1);
      // Without overlap the sum below stays within 64, which the mix needs.
      ASSERT_TRUE(a == 0 || g == 0) << "glyphs overlap at " << x << "," << y;
      const int c = a + g;
      // Adding 32 before the division rounds to nearest: blue at 1 sample is (32 * 63 + 192 + 32)
      // / 64 = 35, for an exact 34.5.
      const auto mix = [c](int bg, int fg) { return static_cast<std::uint8_t>((bg * (64 - c) + fg * c + 32) / 64); };
      const std::uint8_t* p = s.PixelAt(x, y);
      ASSERT_EQ(p[kRed], mix(0x60, 0x80)) << x << "," << y;
      ASSERT_EQ(p[kGreen], mix(0x40, 0xA0)) << x << "," << y;
      ASSERT_EQ(p[kBlue], mix(0x20, 0xC0)) << x << "," << y;
      ASSERT_EQ(p[kAlpha], static_cast<std::uint8_t>(x * 7 + y));
      partial += c > 0 && c < 64;
      full += c == 64;
    }
  }
  EXPECT_GT(partial, 20);
  EXPECT_GT(full, 10);
}

TEST(RasterText, ClipsToTheSurfaceLikeACropOfTheWholeDrawing) {
  TestTextRasteriser text;
  const Font font = Face(15, kFontItalic | kFontUnderline);
  // The margin of 20 around the text origin leaves room for the crops below that start left of the
  // text or above it.
  Surface whole(120, 60);
  whole.Fill(kBlack);
  text.PaintText(whole, font, kWhite, 20, 20, "Hi, you!");
  struct Case {
    int x, y, width, height;
  };
  for (const Case c : {Case{-7, -5, 12, 9}, Case{3, 4, 10, 10}, Case{-40, 0, 30, 30}, Case{10, -15, 40, 8}}) {
    Surface part(c.width, c.height);
    part.Fill(kBlack);
    text.PaintText(part, font, kWhite, c.x, c.y, "Hi, you!");
    // Both drawings are matched by offset from the text origin. For the case at -7, -5 the pixel
    // 0, 0 corresponds to 27, 25 in the whole drawing.
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        ASSERT_EQ(std::memcmp(part.PixelAt(x, y), whole.PixelAt(x - c.x + 20, y - c.y + 20), 4), 0)
            << c.x << "," << c.y << " at " << x << "," << y;
  }
  Surface untouched(5, 5);
  untouched.Fill(kBlack);
  const Surface before = untouched;
  // These positions are near the limits of int, so adding glyph offsets must not bring the text
  // back onto the surface.
  text.PaintText(untouched, font, kWhite, 2000000000, -2000000000, "far away");
  text.PaintText(untouched, font, kWhite, -500, 0, "left of it");
  EXPECT_EQ(untouched, before);
}

int TotalCoverage(TestTextRasteriser& text, const Font& font, unsigned char ch, int fromRow, int toRow) {
  int total = 0;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < 40; ++x) total += text.Coverage(font, ch, x, y);
  return total;
}

long long CoverageCentreX(TestTextRasteriser& text, const Font& font, unsigned char ch, int row) {
  long long sum = 0, weight = 0;
  for (int x = 0; x < 40; ++x) {
    sum += static_cast<long long>(x) * text.Coverage(font, ch, x, row);
    weight += text.Coverage(font, ch, x, row);
  }
  return weight == 0 ? -1 : sum * 100 / weight;
}

TEST(RasterText, BoldWidensItalicLeansUnknownCharactersAreBoxes) {
  TestTextRasteriser text;
  const Font regular = Face(), bold = Face(15, kFontBold), italic = Face(15, kFontItalic);
  EXPECT_GT(TotalCoverage(text, bold, 'H', 0, 20), TotalCoverage(text, regular, 'H', 0, 20) * 5 / 4);
  // Top of the cap height leans right, the baseline stays.
  EXPECT_GT(CoverageCentreX(text, italic, 'H', 3), CoverageCentreX(text, regular, 'H', 3) + 150);
  EXPECT_LE(std::abs(CoverageCentreX(text, italic, 'H', 13) - CoverageCentreX(text, regular, 'H', 13)), 60);

  for (const unsigned char unknown : {'~', '\xE9', '\t'}) {
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(text.Coverage(regular, unknown, x, y), text.Coverage(regular, '#', x, y)) << int{unknown};
  }
  // Rules out that the unknown characters matched '#' only because both were blank.
  EXPECT_GT(TotalCoverage(text, regular, '~', 0, 20), 0);
  EXPECT_EQ(TotalCoverage(text, regular, ' ', 0, 20), 0);
}

TEST(RasterText, UnderlineAndStrikeOutSpanTheWholeText) {
  TestTextRasteriser text;
  for (const unsigned style : {unsigned{kFontUnderline}, unsigned{kFontStrikeOut}}) {
    const Font font = Face(15, style);
    const TextExtent extent = text.MeasureText(font, "a  b");
    // Text starts at 2 and the surface is 4 wider, which leaves 2 blank columns on each side to
    // show where the line ends.
    Surface plain(extent.width + 4, 20), lined(extent.width + 4, 20);
    plain.Fill(kBlack);
    lined.Fill(kBlack);
    text.PaintText(plain, Face(), kWhite, 2, 0, "a  b");
    text.PaintText(lined, font, kWhite, 2, 0, "a  b");
    // Some row is solid across the text, spaces included, and only across it.
    bool solidRow = false;
    for (int y = 0; y < 20 && !solidRow; ++y) {
      bool solid = true;
      // Spaces have no coverage of their own, so a row that is solid across them must come from
      // the line.
      for (int x = 2; x < 2 + extent.width; ++x) solid = solid && lined.PixelAt(x, y)[kRed] == 255;
      solidRow = solid && lined.PixelAt(1, y)[kRed] == 0 && lined.PixelAt(2 + extent.width, y)[kRed] == 0;
    }
    EXPECT_TRUE(solidRow) << style;
    EXPECT_NE(plain, lined);
  }
}

}  // namespace
}  // namespace pinewick
