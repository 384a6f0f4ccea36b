/*
 * Tests the rendering of a caption into a sprite with per-pixel alpha, with or without a blurred
 * shadow. Text is painted on white and on black, and alpha comes from the difference; a plain
 * colour fill then takes on that alpha and is blended onto a cleared result, shadow first and
 * caption on top. Expected sprites come from the same steps spelled out in the fixture and from
 * glyph coverage, while a recording text service shows which colours, positions and backgrounds
 * were used. The shadow passes through GaussianBlur, so BlurKernel has to be built before a
 * shadowed sprite is rendered.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "imaging/AlphaBitmap.h"
#include "imaging/GBlur3.h"
#include "support/text_rasteriser.h"

namespace pinewick {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

// A Color holds blue in its high byte and red in its low one: 0x40 blue, 0x80 green, 0xFF red.
// Pixels in memory run blue, green, red, alpha.
constexpr Color kWidgetOrange = 0x4080FF;
constexpr Color kDarkBlue = 0x800000;
constexpr const char* kCaption = "12 days, 05:07:09";

Font WidgetFont(Color color = kWidgetOrange, unsigned style = 0) { return Font{"DS-Digital", 15, style, color}; }

Bytes At(const Surface& s, int x, int y) {
  const std::uint8_t* p = s.PixelAt(x, y);
  return {p[0], p[1], p[2], p[3]};
}

// Records what is drawn and on what, and draws it with the raster service.
class SpyText : public TextRasteriser {
 public:
  struct Call {
    Color color;
    int x, y;
    Bytes background;
    // Lets a whole list of calls be compared at once, which checks their number and order as well
    // as their fields.
    bool operator==(const Call&) const = default;
  };

  TextExtent MeasureText(const Font& font, std::string_view text) override {
    return raster.MeasureText(font, text);
  }
  void PaintText(Surface& surface, const Font& font, Color color, int x, int y, std::string_view text) override {
    // The background is read before the drawing, since text at 0, 0 might cover that very pixel.
    // It tells a white render from a black one.
    calls.push_back({color, x, y, At(surface, 0, 0)});
    raster.PaintText(surface, font, color, x, y, text);
  }

  TestTextRasteriser raster;
  std::vector<Call> calls;
};

// Holds a raster service and two models of the sprite: one composed from the imaging operations,
// one counted from glyph coverage. SetUp builds the shared kernel that the shadow's blur reads.
class CaptionSprite : public ::testing::Test {
 protected:
  void SetUp() override { BuildBlurKernel(BlurKernel, 1.0, 255.0, 1.0); }

  // The sprite built step by step from the public operations.
  Surface StepByStep(std::string_view caption, const Font& font, bool shadow, Color shadowColor) {
    const TextExtent extent = text.MeasureText(font, caption);
    // The 2 extra pixels each way make room for the shadow, whose text is drawn 2 pixels right and
    // down.
    Surface colour(extent.width + 2, extent.height + 2);
    Surface mask(extent.width + 2, extent.height + 2);
    Surface result(extent.width + 2, extent.height + 2);
    result.Fill(kBlack);
    if (shadow) {
      // The same text goes on white and on black. Where a glyph covers a pixel fully the two
      // renders agree, and where it is absent they differ by 255, so the difference yields the
      // coverage whatever the text colour.
      colour.Fill(kWhite);
      text.PaintText(colour, font, kGrey, 2, 2, caption);
      mask.Fill(kBlack);
      text.PaintText(mask, font, kGrey, 2, 2, caption);
      AlphaFromDifference(mask, colour);
      // The colour surface held the white render until now, so it may be refilled only after the
      // difference has been taken.
      colour.Fill(shadowColor);
      TransferAlpha(colour, mask);
      // The blur follows the alpha transfer, so colour and alpha bytes are spread by the same
      // weights and the colour stays in proportion to alpha.
      GaussianBlur(colour);
      // 175 caps the shadow's opacity. It is blended before the caption, so the caption lies on
      // top.
      AlphaBlend(result, 0, 0, colour, 175);
    }
    // The caption is painted in black or white only to measure its alpha; its real colour comes
    // from the later fill with font.color.
    const Color drawing = ContrastColors(font.color);
    colour.Fill(kWhite);
    text.PaintText(colour, font, drawing, 0, 0, caption);
    mask.Fill(kBlack);
    text.PaintText(mask, font, drawing, 0, 0, caption);
    AlphaFromDifference(mask, colour);
    colour.Fill(font.color);
    TransferAlpha(colour, mask);
    AlphaBlend(result, 0, 0, colour, 255);
    return result;
  }

  // Samples of each sprite pixel that the caption drawn at (dx, dy) covers.
  std::vector<int> CoverageMap(std::string_view caption, const Font& font, const Surface& sprite, int dx, int dy) {
    // Each entry adds up the samples of all glyphs at that pixel, 64 meaning fully covered. The
    // sum is a true coverage as long as neighbouring glyphs do not overlap.
    std::vector<int> map(static_cast<std::size_t>(sprite.Width() * sprite.Height()), 0);
    int pen = dx;
    for (const char c : caption) {
      // Glyphs are looked up by unsigned code; a plain char may be negative for bytes above 127.
      const auto ch = static_cast<unsigned char>(c);
      for (int y = 0; y < sprite.Height(); ++y)
        for (int x = 0; x < sprite.Width(); ++x)
          map[static_cast<std::size_t>(y * sprite.Width() + x)] += text.Coverage(font, ch, x - pen, y - dy);
      // The pen moves by whole pixels, so each glyph is sampled on the same grid wherever it
      // stands.
      pen += TestTextRasteriser::Advance(font, ch);
    }
    return map;
  }

  TestTextRasteriser text;
};

TEST_F(CaptionSprite, IsTwoPixelsLargerThanTheTextBothWays) {
  struct Case {
    std::string caption;
    Font font;
  };
  // The empty caption measures 0 by 20 at 15 points and still gives a 2 by 22 sprite, not an empty
  // one.
  for (const Case& c : {Case{kCaption, WidgetFont()}, Case{"", WidgetFont()}, Case{"0", WidgetFont()},
                        Case{"Wide Bold", WidgetFont(kWidgetOrange, kFontBold | kFontItalic)},
                        Case{"x", Font{"DS-Digital", 30, 0, kWhite}}, Case{"000", Font{"zero=25", 15, 0, kWhite}}}) {
    const TextExtent extent = text.MeasureText(c.font, c.caption);
    for (const bool shadow : {false, true}) {
      const Surface sprite = RenderCaptionSprite(text, c.caption, c.font, shadow, kBlack);
      EXPECT_EQ(sprite.Width(), extent.width + 2) << c.caption;
      EXPECT_EQ(sprite.Height(), extent.height + 2) << c.caption;
    }
  }
}

TEST_F(CaptionSprite, EqualsTheStepByStepComposition) {
  struct Case {
    std::string caption;
    Font font;
    bool shadow;
    Color shadowColor;
  };
  for (const Case& c : {Case{kCaption, WidgetFont(), false, kBlack}, Case{kCaption, WidgetFont(), true, kBlack},
                        Case{kCaption, WidgetFont(kWhite), true, kBlack},
                        Case{"Abc 123", WidgetFont(kDarkBlue, kFontItalic), true, 0x336699},
                        Case{"Bold, under-lined", WidgetFont(0x0000FF, kFontBold | kFontUnderline),
                             true, kWhite},
                        Case{"x", Font{"DS-Digital", 9, 0, 0x00FF00}, false, 0x123456}, Case{"", WidgetFont(), true, kBlack}}) {
    // Both sides use the same imaging operations, so this fixes their order and arguments, not the
    // arithmetic inside them.
    EXPECT_EQ(RenderCaptionSprite(text, c.caption, c.font, c.shadow, c.shadowColor),
              StepByStep(c.caption, c.font, c.shadow, c.shadowColor))
        << c.caption << " shadow " << c.shadow;
  }
}

// Surfaces kept from sprite to sprite hold what the last one left; each new
// sprite must still be the one made from nothing.
TEST_F(CaptionSprite, KeptSurfacesGiveWhatFreshOnesGive) {
  const struct {
    const char* caption;
    Font font;
    bool shadow;
  } sequence[] = {
      {kCaption, WidgetFont(), true},
      {"12 days, 05:07:08", WidgetFont(), true},          // the same size
      {"12 days, 05:07:07", WidgetFont(), false},         // shadow off, same size
      {"12 days, 05:07:06", WidgetFont(), true},          // and on again
      {"9 days, 23:59:59", WidgetFont(kDarkBlue), true},  // narrower, dark
      {"0", WidgetFont(), true},                          // tiny
      {kCaption, Font{"DS-Digital", 30, 0, kWidgetOrange}, true},
      {kCaption, WidgetFont(), true},                     // back, smaller again
  };
  // Lives across the whole sequence, so each step starts from surfaces that the one before has
  // used.
  CaptionScratch scratch;
  for (const auto& step : sequence) {
    // The result is a reference, so it is compared before the next step draws with the same
    // scratch.
    const Surface& kept = RenderCaptionSprite(text, step.caption, step.font, step.shadow, kBlack, scratch);
    EXPECT_EQ(kept, RenderCaptionSprite(text, step.caption, step.font, step.shadow, kBlack))
        << step.caption << (step.shadow ? " with shadow" : " without shadow");
  }
}

TEST_F(CaptionSprite, WithoutShadowHoldsTheFontColourTimesCoverage) {
  for (const Color color : {kWidgetOrange, kWhite, kDarkBlue, Color{0x0000FF}}) {
    const Font font = WidgetFont(color);
    const Surface sprite = RenderCaptionSprite(text, kCaption, font, false, kBlack);
    const std::vector<int> coverage = CoverageMap(kCaption, font, sprite, 0, 0);
    int full = 0, partial = 0;
    for (int y = 0; y < sprite.Height(); ++y) {
      for (int x = 0; x < sprite.Width(); ++x) {
        const int c = coverage[static_cast<std::size_t>(y * sprite.Width() + x)];
        // Only the render on the background unlike the drawing colour moves:
        // black text on white, or white text on black.
        const int alpha =
            ContrastColors(color) == kBlack ? 255 - (255 * (64 - c) + 32) / 64 : (255 * c + 32) / 64;
        // With 32 of 64 samples covered, orange is measured by black text and gets alpha 255 -
        // (255 * 32 + 32) / 64 = 127; dark blue, measured by white text, gets (255 * 32 + 32) / 64
        // = 128. Colours are then scaled by alpha and truncated: orange's green 0x80 becomes 128 *
        // 127 / 255 = 63.
        const auto times = [alpha](std::uint8_t v) { return static_cast<std::uint8_t>(v * alpha / 255); };
        const Bytes expected{times(BlueOf(color)), times(GreenOf(color)), times(RedOf(color)),
                             static_cast<std::uint8_t>(alpha)};
        ASSERT_EQ(At(sprite, x, y), expected) << std::hex << color << std::dec << " at " << x << "," << y;
        // The two ends are checked against literal pixels as well, so an error in the formula
        // above cannot hide there.
        if (c == TestTextRasteriser::kSamples) {
          ASSERT_EQ(expected, (Bytes{BlueOf(color), GreenOf(color), RedOf(color), 255}));
          ++full;
        } else if (c == 0) {
          ASSERT_EQ(expected, (Bytes{0, 0, 0, 0}));
        } else {
          ++partial;
        }
      }
    }
    // Anti-aliased edges really are there, and so are solid strokes.
    EXPECT_GT(partial, 200);
    EXPECT_GT(full, 50);
  }
}

TEST_F(CaptionSprite, MeasuresLightColoursFromBlackTextAndDarkOnesFromWhite) {
  struct Case {
    const char* name;
    Color fontColor;
    bool shadow;
    std::vector<SpyText::Call> calls;
  };
  // Both fills leave alpha at 0, so only the colour bytes tell the two backgrounds apart.
  const Bytes onWhite{255, 255, 255, 0}, onBlack{0, 0, 0, 0};
  for (const Case& c : {
           Case{"orange", kWidgetOrange, false, {{kBlack, 0, 0, onWhite}, {kBlack, 0, 0, onBlack}}},
           Case{"white", kWhite, false, {{kBlack, 0, 0, onWhite}, {kBlack, 0, 0, onBlack}}},
           Case{"dark_blue", kDarkBlue, false, {{kWhite, 0, 0, onWhite}, {kWhite, 0, 0, onBlack}}},
           // The shadow is always measured from grey text, two pixels in.
           Case{"dark_blue_shadow",
                kDarkBlue,
                true,
                {{kGrey, 2, 2, onWhite}, {kGrey, 2, 2, onBlack}, {kWhite, 0, 0, onWhite}, {kWhite, 0, 0, onBlack}}},
           Case{"orange_shadow",
                kWidgetOrange,
                true,
                {{kGrey, 2, 2, onWhite}, {kGrey, 2, 2, onBlack}, {kBlack, 0, 0, onWhite}, {kBlack, 0, 0, onBlack}}},
       }) {
    SpyText spy;
    const Surface sprite = RenderCaptionSprite(spy, "09:41", WidgetFont(c.fontColor), c.shadow, kBlack);
    EXPECT_EQ(spy.calls, c.calls) << c.name;
    // Whichever colour measured it, the caption is in the font's colour.
    const Surface plain = RenderCaptionSprite(text, "09:41", WidgetFont(c.fontColor), false, kBlack);
    // Without this flag the loop would pass on a sprite that has no solid pixel at all.
    bool sawFull = false;
    for (int y = 0; y < plain.Height(); ++y)
      for (int x = 0; x < plain.Width(); ++x)
        if (At(plain, x, y)[3] == 255) {
          sawFull = true;
          EXPECT_EQ(At(plain, x, y), (Bytes{BlueOf(c.fontColor), GreenOf(c.fontColor), RedOf(c.fontColor), 255}));
        }
    EXPECT_TRUE(sawFull) << c.name;
  }
}

TEST_F(CaptionSprite, ShadowLiesRightAndBelowInItsColourAtMost175) {
  const Font font = WidgetFont();
  struct Case {
    const char* name;
    Color shadowColor;
  };
  for (const Case& c : {Case{"black", kBlack}, Case{"blue", 0xFF0000}}) {
    const Surface plain = RenderCaptionSprite(text, kCaption, font, false, c.shadowColor);
    const Surface shadowed = RenderCaptionSprite(text, kCaption, font, true, c.shadowColor);
    const std::vector<int> covered = CoverageMap(kCaption, font, plain, 0, 0);
    // Only the low edges need a guard: callers subtract from coordinates that are already inside
    // the sprite.
    const auto textAt = [&](int x, int y) {
      return x >= 0 && y >= 0 && covered[static_cast<std::size_t>(y * plain.Width() + x)] > 0;
    };
    int shadowOnly = 0;
    for (int y = 0; y < plain.Height(); ++y) {
      for (int x = 0; x < plain.Width(); ++x) {
        // Where the caption has no alpha of its own, the shadowed sprite shows nothing but shadow.
        if (At(plain, x, y)[3] != 0) continue;
        const Bytes p = At(shadowed, x, y);
        ASSERT_LE(p[3], 175) << x << "," << y;
        if (p[3] == 0) {
          ASSERT_EQ(p, (Bytes{0, 0, 0, 0}));
          continue;
        }
        ++shadowOnly;
        // Colour premultiplied: a black shadow is black, a pure blue one has
        // blue equal to alpha, as both were blurred alike.
        const std::uint8_t blue = c.shadowColor == kBlack ? 0 : p[3];
        ASSERT_EQ(p, (Bytes{blue, 0, 0, p[3]})) << c.name << " at " << x << "," << y;
        // Cast by text 2 pixels up-left, spread at most 2 more by the blur.
        bool caster = false;
        // The shadow text sits 2 pixels right and down and the radius 1 kernel reaches 2 either
        // way, so the casting pixel lies 2 - 2 = 0 to 2 + 2 = 4 pixels left and up.
        for (int dy = 0; dy <= 4 && !caster; ++dy)
          for (int dx = 0; dx <= 4 && !caster; ++dx) caster = textAt(x - dx, y - dy);
        ASSERT_TRUE(caster) << c.name << " at " << x << "," << y;
      }
    }
    EXPECT_GT(shadowOnly, 100) << c.name;
    // The bottom-right corner region beyond the last glyph row is shadow only.
    EXPECT_GT(At(shadowed, 5, plain.Height() - 5)[3], 0) << c.name;
  }
}

TEST_F(CaptionSprite, WithoutShadowTheShadowColourChangesNothing) {
  const Surface reference = RenderCaptionSprite(text, kCaption, WidgetFont(), false, kBlack);
  for (const Color shadowColor : {kWhite, Color{0x123456}, Color{0xFF0000}}) {
    EXPECT_EQ(RenderCaptionSprite(text, kCaption, WidgetFont(), false, shadowColor), reference);
  }
  // With the shadow on, a change of its colour does show, so the equalities above are not met
  // merely because the argument has no effect.
  EXPECT_NE(RenderCaptionSprite(text, kCaption, WidgetFont(), true, kBlack),
            RenderCaptionSprite(text, kCaption, WidgetFont(), true, kWhite));
}

}  // namespace
}  // namespace pinewick
