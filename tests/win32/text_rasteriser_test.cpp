#include "platform/win32/text_rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imaging/AlphaBitmap.h"
#include "platform/win32/gdi_objects.h"
#include "support/pixels.h"

// Wine's real GDI and FreeType with the fourteen-segment face the program
// ships. The test's Wine prefix has no segment face installed, so everything
// drawn in it comes from the file the service loads for itself.

namespace pinewick::win32 {
namespace {


// Test names from the cases' own names.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return param.param.name;
  }
};
using testing::PixelOf;

const Font kCaptionFont{kBundledFace, 15, 0, 0x4080FF};

int ScreenPpi() {
  HDC screen = GetDC(nullptr);
  const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return ppi;
}

Surface Filled(int width, int height, Color background) {
  Surface surface(width, height);
  surface.Fill(background);
  return surface;
}

Surface Drawn(TextRasteriser& text, const Font& font, const std::string& caption, Color background,
              Color color) {
  const TextExtent extent = text.MeasureText(font, caption);
  Surface surface = Filled(extent.width + 8, extent.height + 8, background);
  text.PaintText(surface, font, color, 4, 4, caption);
  return surface;
}

// Black text on white: how much darker than the paper, summed.
long InkOf(const Surface& surface) {
  long ink = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) ink += 255 - surface.PixelAt(x, y)[kGreen];
  }
  return ink;
}

// Rows in which at least nine tenths of the text's columns, drawn at x = 4
// by Drawn(), are more than half inked.
std::vector<int> BarRows(const Surface& surface, int textWidth) {
  std::vector<int> rows;
  for (int y = 0; y < surface.Height(); ++y) {
    int inked = 0;
    for (int x = 4; x < 4 + textWidth; ++x) inked += surface.PixelAt(x, y)[kGreen] < 128 ? 1 : 0;
    if (inked * 10 >= textWidth * 9) rows.push_back(y);
  }
  return rows;
}

class GdiTextTest : public ::testing::Test {
 protected:
  Win32TextRasteriser text_{PINEWICK_BUNDLED_FONT};
};

TEST(GdiTextServiceLifetime, TheBundledFaceIsThereExactlyWhileTheServiceLives) {
  ASSERT_FALSE(FaceInstalled(kBundledFace))
      << "this Wine prefix has the segment fonts installed; run the test through CTest";
  {
    Win32TextRasteriser text(PINEWICK_BUNDLED_FONT);
    EXPECT_TRUE(text.BundledFaceLoaded());
    EXPECT_TRUE(FaceInstalled(kBundledFace));
  }
  EXPECT_FALSE(FaceInstalled(kBundledFace));
}

TEST(GdiTextServiceLifetime, AMissingFontFileStillLeavesTextToDraw) {
  Win32TextRasteriser text("Z:/nonexistent/pinewick/DSEG14Classic-Bold.ttf");
  EXPECT_FALSE(text.BundledFaceLoaded());
  EXPECT_FALSE(FaceInstalled(kBundledFace));
  EXPECT_EQ(FaceToUse(kDesignedFace), kDesignedFace) << "no stand-in to hand over to";
  const TextExtent extent = text.MeasureText({kDesignedFace, 15, 0, kBlack}, "12:00");
  EXPECT_GT(extent.width, 0);
  EXPECT_GT(extent.height, 0);
  EXPECT_GT(InkOf(Drawn(text, {kDesignedFace, 15, 0, kBlack}, "12:00", kWhite, kBlack)), 0);
}

// The face has no internal leading, so the cell is the character height:
// 15 points make the designed 20 pixels.
TEST_F(GdiTextTest, TheCellIsTheCharacterHeightAtTheScreensPixelsPerInch) {
  ASSERT_EQ(ScreenPpi(), 96) << "the test prefix keeps Wine's default pixels per inch";
  const struct {
    int points;
    int pixels;
  } cases[] = {{8, 11}, {15, 20}, {30, 40}, {72, 96}};
  for (const auto& c : cases) {
    EXPECT_EQ(text_.MeasureText({kBundledFace, c.points, 0, kBlack}, "8").height, c.pixels) << c.points << " pt";
  }
}

// Rows holding any ink of black text on white, first and last; -1, -1 for none.
std::pair<int, int> InkedRows(const Surface& surface) {
  int first = -1;
  int last = -1;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      if (surface.PixelAt(x, y)[kGreen] == 255) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  return {first, last};
}

// A font drawn for a monitor of another scale names its pixels per inch; the
// cell, and the ink drawn in it, grow with them.
TEST_F(GdiTextTest, TheCellAndTheInkGrowWithThePixelsPerInchTheFontNames) {
  const auto font = [](int pixelsPerInch) { return Font{kBundledFace, 15, 0, kBlack, pixelsPerInch}; };
  const TextExtent at96 = text_.MeasureText(font(96), "8");
  ASSERT_EQ(at96.height, 20);
  const auto [top96, bottom96] = InkedRows(Drawn(text_, font(96), "8", kWhite, kBlack));
  ASSERT_GE(top96, 0);
  const struct {
    int pixelsPerInch;
    double scale;
  } cases[] = {{120, 1.25}, {144, 1.5}, {192, 2.0}};
  for (const auto& c : cases) {
    const TextExtent extent = text_.MeasureText(font(c.pixelsPerInch), "8");
    EXPECT_NEAR(extent.height, at96.height * c.scale, 1.0) << c.pixelsPerInch;
    EXPECT_NEAR(extent.width, at96.width * c.scale, 1.0) << c.pixelsPerInch;
    const auto [top, bottom] = InkedRows(Drawn(text_, font(c.pixelsPerInch), "8", kWhite, kBlack));
    EXPECT_NEAR(bottom - top + 1, (bottom96 - top96 + 1) * c.scale, 2.0) << c.pixelsPerInch << ": ink";
  }
  // None named: the screen's.
  const TextExtent atScreen = text_.MeasureText(font(ScreenPpi()), "12 days, 05:07:09");
  const TextExtent unnamed = text_.MeasureText(font(0), "12 days, 05:07:09");
  EXPECT_EQ(unnamed.width, atScreen.width);
  EXPECT_EQ(unnamed.height, atScreen.height);
  EXPECT_EQ(Drawn(text_, font(0), "8", kWhite, kBlack), Drawn(text_, font(ScreenPpi()), "8", kWhite, kBlack));
}

TEST_F(GdiTextTest, WidthsAddUpAndAllDigitsShareOneAdvance) {
  const int eight = text_.MeasureText(kCaptionFont, "8").width;
  ASSERT_GT(eight, 0);
  for (const char digit : std::string("0123456789")) {
    EXPECT_EQ(text_.MeasureText(kCaptionFont, std::string(1, digit)).width, eight) << digit;
  }
  const int colon = text_.MeasureText(kCaptionFont, ":").width;
  EXPECT_LT(colon, eight);
  EXPECT_EQ(text_.MeasureText(kCaptionFont, "88:88").width, 4 * eight + colon);
  EXPECT_EQ(text_.MeasureText(kCaptionFont, "").width, 0);
}

struct GreyPair {
  Color background;
  Color color;
};

class GreyscaleTest : public GdiTextTest, public ::testing::WithParamInterface<GreyPair> {};

// Grey text on grey paper stays grey at every pixel: anti-aliased in levels
// between paper and text, with no colour fringes, and all of it inside the
// measured box.
TEST_P(GreyscaleTest, EdgesAreGreyLevelsBetweenPaperAndTextInsideTheMeasuredBox) {
  const GreyPair pair = GetParam();
  const std::string caption = "12 days, 05:07:09";
  const TextExtent extent = text_.MeasureText(kCaptionFont, caption);
  const int left = 5;
  const int top = 3;
  Surface surface = Filled(extent.width + 12, extent.height + 8, pair.background);
  text_.PaintText(surface, kCaptionFont, pair.color, left, top, caption);

  const int paper = RedOf(pair.background);
  const int ink = RedOf(pair.color);
  int between = 0;
  int full = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const auto pixel = PixelOf(surface, x, y);
      ASSERT_TRUE(pixel[kBlue] == pixel[kGreen] && pixel[kGreen] == pixel[kRed]) << "colour at " << x << "," << y;
      const int level = pixel[kGreen];
      ASSERT_GE(level, std::min(paper, ink)) << x << "," << y;
      ASSERT_LE(level, std::max(paper, ink)) << x << "," << y;
      if (level != paper) {
        ASSERT_TRUE(x >= left && x < left + extent.width && y >= top && y < top + extent.height)
            << "ink outside the measured box at " << x << "," << y;
      }
      between += level != paper && level != ink ? 1 : 0;
      full += level == ink ? 1 : 0;
    }
  }
  EXPECT_GT(between, 0) << "no anti-aliased edge";
  EXPECT_GT(full, 0) << "no fully covered pixel";
}

INSTANTIATE_TEST_SUITE_P(Pairs, GreyscaleTest,
                         ::testing::Values(GreyPair{kWhite, kBlack}, GreyPair{kBlack, kWhite},
                                           GreyPair{kWhite, kGrey}, GreyPair{kBlack, kGrey}));

TEST_F(GdiTextTest, DrawingKeepsThePixelsAroundTheTextAndEveryAlphaByte) {
  Surface surface(60, 30);
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const auto v = static_cast<std::uint8_t>(x * 4 + y);
      testing::SetPixel(surface, x, y, {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(y * 8), 0x5A});
    }
  }
  const Surface before = surface;
  const TextExtent extent = text_.MeasureText(kCaptionFont, "8");
  text_.PaintText(surface, kCaptionFont, kBlack, 20, 5, "8");

  int changed = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const auto now = PixelOf(surface, x, y);
      const auto was = PixelOf(before, x, y);
      EXPECT_EQ(now[kAlpha], 0x5A) << x << "," << y;
      const bool inside = x >= 20 && x < 20 + extent.width && y >= 5 && y < 5 + extent.height;
      if (!inside) {
        EXPECT_EQ(now, was) << x << "," << y;
      }
      changed += now != was ? 1 : 0;
    }
  }
  EXPECT_GT(changed, 0);
}

TEST_F(GdiTextTest, TheDesignedFaceIsDrawnInTheBundledOneWhenNotInstalled) {
  ASSERT_FALSE(FaceInstalled(kDesignedFace));
  const std::string caption = "12 days, 05:07:09";
  const Surface bundled = Drawn(text_, {kBundledFace, 15, 0, kBlack}, caption, kWhite, kBlack);
  EXPECT_EQ(FaceToUse(kDesignedFace), kBundledFace);
  for (const char* name : {kDesignedFace, "ds-digital"}) {
    EXPECT_EQ(Drawn(text_, {name, 15, 0, kBlack}, caption, kWhite, kBlack), bundled) << name;
    const LOGFONTA asked = LogFontToDraw({name, 15, kFontItalic, kBlack});
    EXPECT_STREQ(asked.lfFaceName, kBundledFace) << name;
    EXPECT_EQ(asked.lfWeight, kBundledWeight) << name;
    EXPECT_TRUE(asked.lfItalic) << name;
  }
  // GDI's own stand-in for an unknown face is something else entirely.
  EXPECT_NE(Drawn(text_, {"Pinewick No Such Face", 15, 0, kBlack}, caption, kWhite, kBlack), bundled);
  EXPECT_EQ(FaceToUse("Pinewick No Such Face"), "Pinewick No Such Face");
  // A face asked for by its own name keeps the weight asked for.
  EXPECT_EQ(LogFontToDraw({kBundledFace, 15, 0, kBlack}).lfWeight, FW_NORMAL);
}

// Where the whole family is installed, as on a machine with the fonts
// package, the designed face still stands in bold: the normal weight asked
// for would pick a thinner face of the family. At a size no other test
// draws: Wine keeps fonts it made for a while and hands them out again for
// the same request, so an earlier one would come back bold.
TEST_F(GdiTextTest, TheStandInIsTheShippedWeightWhereTheWholeFamilyIsInstalled) {
  const int added = AddFontResourceExA(PINEWICK_REGULAR_WEIGHT_FONT, FR_PRIVATE, nullptr);
  ASSERT_GT(added, 0) << PINEWICK_REGULAR_WEIGHT_FONT;
  const std::string caption = "12 days, 05:07:09";
  const Surface designed = Drawn(text_, {kDesignedFace, 16, 0, kBlack}, caption, kWhite, kBlack);
  const Surface bold = Drawn(text_, {kBundledFace, 16, kFontBold, kBlack}, caption, kWhite, kBlack);
  const Surface regular = Drawn(text_, {kBundledFace, 16, 0, kBlack}, caption, kWhite, kBlack);
  RemoveFontResourceExA(PINEWICK_REGULAR_WEIGHT_FONT, FR_PRIVATE, nullptr);
  EXPECT_EQ(designed, bold);
  EXPECT_NE(regular, bold) << "the regular face was not drawn: the test shows nothing";
  EXPECT_LT(InkOf(regular), InkOf(bold));
}

// Everything the caption can show: digits, letters of both cases, the
// countdown's space, comma and colon, and "!", "-" and ".".
const char kCaptionCharacters[] = "0123456789 ,:!-.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Glyph indices of text in the face GDI draws for font, 0xFFFF where it has none.
std::vector<WORD> GlyphsOf(const Font& font, const std::string& text, std::string* drawnFace) {
  const LOGFONTA logFont = LogFontToDraw(font);
  const FontHandle handle(CreateFontIndirectA(&logFont));
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!handle || !dc) return {};
  const SelectedObject selected(dc.Get(), handle.Get());
  char face[LF_FACESIZE] = {};
  GetTextFaceA(dc.Get(), LF_FACESIZE, face);
  *drawnFace = face;
  std::vector<WORD> glyphs(text.size());
  if (GetGlyphIndicesA(dc.Get(), text.data(), static_cast<int>(text.size()), glyphs.data(),
                       GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR) {
    return {};
  }
  return glyphs;
}

TEST_F(GdiTextTest, TheStandInHasAGlyphForEveryCaptionCharacter) {
  std::string face;
  const std::string characters = kCaptionCharacters;
  const std::vector<WORD> glyphs = GlyphsOf({kDesignedFace, 15, 0, kBlack}, characters, &face);
  ASSERT_EQ(face, kBundledFace);
  ASSERT_EQ(glyphs.size(), characters.size());
  for (std::size_t i = 0; i < characters.size(); ++i) EXPECT_NE(glyphs[i], 0xFFFF) << "'" << characters[i] << "'";

  // The same question finds what the face lacks.
  const std::vector<WORD> lacking = GlyphsOf({kDesignedFace, 15, 0, kBlack}, "#;[]", &face);
  ASSERT_EQ(lacking.size(), 4u);
  for (const WORD glyph : lacking) EXPECT_EQ(glyph, 0xFFFF);
}

struct StrokeCase {
  const char* name;
  const char* digit;
  int rowPercent;  // down the cell, in the middle of an upright segment
};

class StrokeTest : public GdiTextTest, public ::testing::WithParamInterface<StrokeCase> {};

// Across one upright segment of a digit at the caption's default size, the
// coverage the caption is drawn with adds up to two pixels or more, and two
// pixels are covered more than half. A row with one run of ink only, so
// that run is the stroke.
TEST_P(StrokeTest, AnUprightStrokeOfADigitIsAtLeastTwoPixelsWide) {
  const StrokeCase c = GetParam();
  const Font font{kDesignedFace, 15, 0, kWhite};
  const Surface sprite = RenderCaptionSprite(text_, c.digit, font, false, kBlack);
  ASSERT_EQ(sprite.Height(), 20 + 2) << "not the default 20-pixel cell";
  const int row = 1 + 20 * c.rowPercent / 100;

  int runs = 0;
  int coverage = 0;
  int mostlyCovered = 0;
  bool inRun = false;
  for (int x = 0; x < sprite.Width(); ++x) {
    const int alpha = PixelOf(sprite, x, row)[kAlpha];
    runs += alpha > 0 && !inRun ? 1 : 0;
    inRun = alpha > 0;
    coverage += alpha;
    mostlyCovered += alpha > 127 ? 1 : 0;
  }
  ASSERT_EQ(runs, 1) << "row " << row << " crosses more than the one stroke";
  EXPECT_GE(coverage, 2 * 255) << "row " << row;
  EXPECT_GE(mostlyCovered, 2) << "row " << row;
}

INSTANTIATE_TEST_SUITE_P(Digits, StrokeTest,
                         ::testing::Values(StrokeCase{"one_upper", "1", 25}, StrokeCase{"one_lower", "1", 75},
                                           StrokeCase{"seven_lower", "7", 75}),
                         CaseName());

enum class Bar { kNone, kUnderline, kStrikeOut };

struct StyleCase {
  unsigned style;
  const char* name;
  bool changes;
  bool moreInk;
  Bar bar;
};

class StyleTest : public GdiTextTest, public ::testing::WithParamInterface<StyleCase> {};

// "11" has only upright segments, so a row inked across the whole text can
// only be an underline or a strike-out bar. Either lies where the face puts
// it: this one's strike-out is low in the cell, its underline just below.
// The face ships in bold only, and GDI does not embolden a bold face again.
TEST_P(StyleTest, EachStyleBitButBoldChangesTheDrawing) {
  const StyleCase c = GetParam();
  const Font regularFont{kBundledFace, 20, 0, kBlack};
  const Font styledFont{kBundledFace, 20, c.style, kBlack};
  const TextExtent extent = text_.MeasureText(regularFont, "11");
  const Surface regular = Drawn(text_, regularFont, "11", kWhite, kBlack);
  const Surface styled = Drawn(text_, styledFont, "11", kWhite, kBlack);
  ASSERT_TRUE(BarRows(regular, extent.width).empty());
  if (!c.changes) {
    EXPECT_EQ(styled, regular);
    return;
  }
  EXPECT_NE(styled, regular);
  if (c.moreInk) {
    EXPECT_GT(InkOf(styled), InkOf(regular) * 11 / 10);
  }

  const std::vector<int> bars = BarRows(styled, extent.width);
  const int top = 4;
  const int baseline = top + extent.height;  // the face has no descent
  switch (c.bar) {
    case Bar::kNone:
      EXPECT_TRUE(bars.empty());
      break;
    case Bar::kUnderline:
      ASSERT_FALSE(bars.empty());
      EXPECT_GE(bars.front(), baseline - 1);
      break;
    case Bar::kStrikeOut:
      ASSERT_FALSE(bars.empty());
      EXPECT_GE(bars.front(), top + extent.height / 2);
      EXPECT_LT(bars.back(), baseline - 1);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Styles, StyleTest,
    ::testing::Values(StyleCase{kFontBold, "bold", false, false, Bar::kNone},
                      StyleCase{kFontItalic, "italic", true, false, Bar::kNone},
                      StyleCase{kFontUnderline, "underline", true, true, Bar::kUnderline},
                      StyleCase{kFontStrikeOut, "strikeout", true, true, Bar::kStrikeOut}),
    CaseName());

TEST_F(GdiTextTest, TheCaptionSpriteTakesItsAlphaFromTheGreyscaleCoverage) {
  const std::string caption = "05:07:09";
  const TextExtent extent = text_.MeasureText(kCaptionFont, caption);
  const Surface sprite = RenderCaptionSprite(text_, caption, kCaptionFont, false, kBlack);
  ASSERT_EQ(sprite.Width(), extent.width + 2);
  ASSERT_EQ(sprite.Height(), extent.height + 2);

  int opaque = 0;
  int partial = 0;
  for (int y = 0; y < sprite.Height(); ++y) {
    for (int x = 0; x < sprite.Width(); ++x) {
      const auto p = PixelOf(sprite, x, y);
      const int a = p[kAlpha];
      // Premultiplied caption colour at the measured coverage, rounded down.
      EXPECT_EQ(p[kRed], RedOf(kCaptionFont.color) * a / 255) << x << "," << y;
      EXPECT_EQ(p[kGreen], GreenOf(kCaptionFont.color) * a / 255) << x << "," << y;
      EXPECT_EQ(p[kBlue], BlueOf(kCaptionFont.color) * a / 255) << x << "," << y;
      opaque += a == 255 ? 1 : 0;
      partial += a > 0 && a < 255 ? 1 : 0;
    }
  }
  EXPECT_GT(opaque, 0);
  EXPECT_GT(partial, 0);
}

TEST(GdiTextServiceObjects, OneFontLivesWhateverIsDrawnAndNoneAfterwards) {
  const long before = LiveGdiObjects();
  {
    Win32TextRasteriser text(PINEWICK_BUNDLED_FONT);
    const Font fonts[] = {kCaptionFont, {kDesignedFace, 20, kFontBold, kWhite},
                          {kBundledFace, 9, kFontItalic | kFontUnderline, kGrey}};
    Surface surface(120, 40);
    Surface empty;
    long most = before;
    for (int i = 0; i < 300; ++i) {
      const Font& font = fonts[i % 3];
      surface.Fill(kWhite);
      text.MeasureText(font, "12 days, 05:07:09");
      text.PaintText(surface, font, kBlack, i % 7, 0, "12 days, 05:07:09");
      text.PaintText(empty, font, kBlack, 0, 0, "8");
      most = std::max(most, LiveGdiObjects());
    }
    EXPECT_EQ(LiveGdiObjects(), before + 1);
    EXPECT_EQ(most, before + 1);
  }
  EXPECT_EQ(LiveGdiObjects(), before);
}

}  // namespace
}  // namespace pinewick::win32
