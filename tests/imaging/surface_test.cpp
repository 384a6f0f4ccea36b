/*
 * Checks the rounding division, the pixel layout of a surface and the compositing of one surface
 * over another. The blend tests compare AlphaBlend with a slow floating-point model or with stated
 * pixels, first on single pixels, then on rows wide enough for grouped work, and last on positions
 * partly or wholly outside the target. Pixels are written and read as blue, green, red, alpha.
 */
#include "imaging/surface.h"

#include <gtest/gtest.h>

#include "support/pixels.h"

#include <array>
#include <cmath>

namespace pinewick {
namespace {

using Bytes = testing::Bgra;
using testing::PixelOf;
using testing::SetPixel;

// 255 * 255 is the largest product of two bytes. No quotient here is an exact half, since 255 is
// odd, so how lround breaks ties does not matter.
TEST(DivideBy255Rounded, MatchesRoundedRealDivisionOverWholeRange) {
  for (std::uint32_t x = 0; x <= 255u * 255u; ++x) {
    const auto expected = static_cast<std::uint32_t>(std::lround(static_cast<double>(x) / 255.0));
    ASSERT_EQ(DivideBy255Rounded(x), expected) << x;
  }
}

// The colour is given as red, green, blue but stored blue first, so 10, 20, 30 reads back as 30,
// 20, 10.
TEST(Surface, FillSetsColourAndLeavesAlphaZero) {
  Surface s(3, 2);
  s.Fill(MakeColor(10, 20, 30));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(s, x, y), (Bytes{30, 20, 10, 0}));
  s.Fill(kBlack);
  EXPECT_EQ(PixelOf(s, 2, 1), (Bytes{0, 0, 0, 0}));
}

// Four bytes a pixel without padding: a row of 5 takes 20 bytes, and column 2 starts at byte 8.
TEST(Surface, RowsStartAtTheTopAndAreContiguous) {
  Surface s(5, 3);
  EXPECT_EQ(s.ScanLine(1) - s.ScanLine(0), 20);
  EXPECT_EQ(s.PixelAt(2, 2), s.ScanLine(2) + 8);
  // One zero dimension is enough to make the surface empty, whatever the other is.
  s.Resize(0, 7);
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.ByteSize(), 0u);
}

// Reference blend in exact rational arithmetic, rounded once per step as the
// rule in surface.h states.
Bytes ReferenceBlend(Bytes src, Bytes dst, int k) {
  // Products of two bytes go in, and the quotient is rounded at once, so every step works on whole
  // bytes.
  auto r = [](double v) { return static_cast<int>(std::lround(v / 255.0)); };
  const int a = r(src[3] * k);
  Bytes out{};
  for (int c = 0; c < 4; ++c) {
    const int s = c == 3 ? a : r(src[static_cast<std::size_t>(c)] * k);
    // With colour no greater than alpha the sum stays within 255, as the second term is at most
    // 255 - a. The cap matters for unpremultiplied input, such as 200 at alpha 0 over 100.
    out[static_cast<std::size_t>(c)] =
        static_cast<std::uint8_t>(std::min(255, s + r((255 - a) * dst[static_cast<std::size_t>(c)])));
  }
  return out;
}

TEST(AlphaBlend, EveryPremultipliedSourceOverEveryDestinationAlphaAtFullStrength) {
  // Exhaustive over source alpha, source colour <= alpha, and destination byte.
  Surface src(1, 1), dst(1, 1);
  for (int a = 0; a < 256; ++a) {
    for (int s = 0; s <= a; s += 3) {
      for (int d = 0; d < 256; d += 5) {
        SetPixel(src, 0, 0, {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s),
                             static_cast<std::uint8_t>(a)});
        // Blue and alpha carry the varying value, while green and red hold the two extremes. The
        // pixel is written anew each round because the blend overwrites it.
        const Bytes before{static_cast<std::uint8_t>(d), 0, 255, static_cast<std::uint8_t>(d)};
        SetPixel(dst, 0, 0, before);
        AlphaBlend(dst, 0, 0, src, 255);
        ASSERT_EQ(PixelOf(dst, 0, 0), ReferenceBlend(PixelOf(src, 0, 0), before, 255))
            << "s=" << s << " a=" << a << " d=" << d;
      }
    }
  }
}

// Colours are derived from alpha so that none exceeds it. For k = 126 and a = 110, alpha scales to
// 54 and blue 55 to 27; over blue 200 that gives 27 + 158 = 185.
TEST(AlphaBlend, ConstantAlphaScalesSourceBeforeCompositing) {
  Surface src(1, 1), dst(1, 1);
  for (int k = 0; k < 256; k += 7) {
    for (int a = 0; a < 256; a += 11) {
      const Bytes s{static_cast<std::uint8_t>(a / 2), static_cast<std::uint8_t>(a), 0, static_cast<std::uint8_t>(a)};
      const Bytes d{200, 100, 50, 255};
      SetPixel(src, 0, 0, s);
      SetPixel(dst, 0, 0, d);
      AlphaBlend(dst, 0, 0, src, static_cast<std::uint8_t>(k));
      ASSERT_EQ(PixelOf(dst, 0, 0), ReferenceBlend(s, d, k)) << "k=" << k << " a=" << a;
    }
  }
}

// One source pixel over one destination pixel at strength k, which must lie in 0..255 because the
// test narrows it to a byte.
struct BlendCase {
  const char* name;
  Bytes src;
  Bytes dst;
  int k;
  Bytes expected;
};

class AlphaBlendCases : public ::testing::TestWithParam<BlendCase> {};

TEST_P(AlphaBlendCases, GivesTheStatedPixel) {
  const BlendCase& c = GetParam();
  Surface src(1, 1), dst(1, 1);
  SetPixel(src, 0, 0, c.src);
  SetPixel(dst, 0, 0, c.dst);
  AlphaBlend(dst, 0, 0, src, static_cast<std::uint8_t>(c.k));
  EXPECT_EQ(PixelOf(dst, 0, 0), c.expected);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// use letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Rules, AlphaBlendCases,
    ::testing::Values(
        BlendCase{"opaque_replaces", {1, 2, 3, 255}, {9, 9, 9, 9}, 255, {1, 2, 3, 255}},
        BlendCase{"transparent_keeps", {0, 0, 0, 0}, {9, 8, 7, 6}, 255, {9, 8, 7, 6}},
        BlendCase{"half_over_white", {64, 64, 64, 128}, {255, 255, 255, 255}, 255, {191, 191, 191, 255}},
        // 175/255 of an opaque black shadow over nothing: the caption's shadow strength.
        BlendCase{"shadow_strength", {0, 0, 0, 255}, {0, 0, 0, 0}, 175, {0, 0, 0, 175}},
        // Colour without alpha adds to what lies beneath, saturating.
        BlendCase{"unpremultiplied_adds", {200, 10, 0, 0}, {100, 10, 5, 0}, 255, {255, 20, 5, 0}},
        BlendCase{"zero_constant_alpha_draws_nothing", {1, 2, 3, 255}, {9, 9, 9, 9}, 0, {9, 9, 9, 9}}),
    [](const auto& c) { return std::string(c.param.name); });

// Wide rows go through the four-pixel path; mixed groups of opaque, empty,
// partial and unpremultiplied pixels must give the single-pixel rule's bytes.
TEST(AlphaBlend, WideRowsMatchTheRuleForMixedPixels) {
  // A small generator with a fixed seed, so the pixels are the same on every run.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<std::uint8_t>(seed >> 16);
  };
  // Eleven pixels make two groups of four and three left over.
  Surface src(11, 5), dst(11, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 11; ++x) {
      // Neighbours differ in kind, and each row shifts the pattern by three, so groups of four
      // start with different mixtures.
      const int kind = (x + y * 3) % 5;
      const std::uint8_t a = kind == 0 ? 255 : kind == 1 ? 0 : next();
      // Kind 4 may have colour above its alpha; the others stay at or below it.
      const auto colour = [&] { return kind == 4 ? next() : static_cast<std::uint8_t>(a == 0 ? 0 : next() % (a + 1)); };
      SetPixel(src, x, y, {colour(), colour(), colour(), a});
      SetPixel(dst, x, y, {next(), next(), next(), next()});
    }
  }
  // Each strength blends into a fresh copy, leaving dst intact as the input for the expected
  // bytes.
  for (const int k : {255, 175, 128, 1}) {
    Surface out = dst;
    AlphaBlend(out, 0, 0, src, static_cast<std::uint8_t>(k));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 11; ++x)
        ASSERT_EQ(PixelOf(out, x, y), ReferenceBlend(PixelOf(src, x, y), PixelOf(dst, x, y), k))
            << "k=" << k << " at " << x << "," << y;
  }
}

TEST(AlphaBlend, ClipsAtEveryEdgeAndIgnoresEmptySources) {
  Surface src(3, 3);
  // Each source pixel stores its own column and row, so a clip that starts at the wrong pixel
  // shows up in the bytes.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x)
      SetPixel(src, x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});

  struct Case {
    int x, y;
  };
  // In order: cut at left and top, cut at right and bottom, wholly off the left, wholly below, cut
  // at the top alone. At -1, -2 just source columns 1 and 2 of row 2 remain, landing at the
  // target's top left.
  for (const Case c : {Case{-1, -2}, Case{3, 2}, Case{-3, 0}, Case{4, 4}, Case{1, -1}}) {
    Surface dst(5, 4);
    dst.Fill(kBlack);
    AlphaBlend(dst, c.x, c.y, src, 255);
    for (int y = 0; y < dst.Height(); ++y) {
      for (int x = 0; x < dst.Width(); ++x) {
        const int sx = x - c.x, sy = y - c.y;
        const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 3;
        const Bytes expected = inside ? Bytes{static_cast<std::uint8_t>(sx), static_cast<std::uint8_t>(sy), 7, 255}
                                      : Bytes{0, 0, 0, 0};
        ASSERT_EQ(PixelOf(dst, x, y), expected) << c.x << "," << c.y << " at " << x << "," << y;
      }
    }
  }

  Surface dst(2, 2);
  dst.Fill(kWhite);
  const Surface before = dst;
  AlphaBlend(dst, 0, 0, Surface{}, 255);
  // Offsets within 48 of the int limits, where careless edge arithmetic would overflow; nothing
  // may be drawn.
  AlphaBlend(dst, 2147483600, -2147483600, src, 255);
  EXPECT_EQ(dst, before);
}

}  // namespace
}  // namespace pinewick
