/*
 * These tests cover the per-pixel alpha work on surfaces: choosing black or white to draw over a
 * colour, walking the pixels, hit testing, and filling in alpha from a mask, a PNG or a pair of
 * renders. Taking alpha from a mask or PNG also premultiplies the colours, rounding down, while
 * the pair of renders sets alpha and leaves colours alone. Sources may be larger than they need to
 * be and are then read by their own row length. Refused input must leave the surface unchanged. A
 * small PNG encoder builds the test images in memory.
 */
#include "imaging/AlphaBitmap.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/pixels.h"
#include "imaging/png/png_image.h"

namespace pinewick {
namespace {

using Bytes = testing::Bgra;
using testing::PixelOf;
using testing::SetPixel;

// A one-pixel surface lets a table row state its input and result as four bytes, with alpha last.
Surface OnePixel(Bytes b) {
  Surface s(1, 1);
  SetPixel(s, 0, 0, b);
  return s;
}

// ---------------------------------------------------------------- ContrastColors

struct ContrastCase {
  // The name becomes part of the test's name, where GoogleTest allows only letters, digits and
  // underscores and wants no duplicates.
  const char* name;
  Color color;
  Color expected;
};

class ContrastColorsCases : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastColorsCases, PicksTheDrawingColour) {
  EXPECT_EQ(ContrastColors(GetParam().color), GetParam().expected);
}

// The sums in the names weigh red by 2, green by 5 and blue by 1, with red in the lowest byte.
// Black is chosen from 1024 upwards: grey 128 gives 128 * 8 = 1024 and grey 127 gives 1016. The
// orange 0x4080FF has red 255, green 128 and blue 64, so 510 + 640 + 64 = 1214 and black.
INSTANTIATE_TEST_SUITE_P(
    Colours, ContrastColorsCases,
    ::testing::Values(ContrastCase{"grey_128_is_exactly_1024", 0x808080, kBlack},
                      ContrastCase{"grey_127_is_1016", 0x7F7F7F, kWhite},
                      ContrastCase{"pure_green_1275", 0x00FF00, kBlack},
                      ContrastCase{"pure_red_510", 0x0000FF, kWhite},
                      ContrastCase{"pure_blue_255", 0xFF0000, kWhite},
                      ContrastCase{"white", 0xFFFFFF, kBlack},
                      ContrastCase{"black", 0x000000, kWhite},
                      ContrastCase{"widget_orange", 0x4080FF, kBlack},
                      ContrastCase{"dark_blue", 0x800000, kWhite},
                      // A system colour value is taken by its low bytes (5, 0, 0) as it stands.
                      ContrastCase{"system_colour_not_resolved", 0x80000005, kWhite},
                      ContrastCase{"high_byte_ignored", 0xFF808080, kBlack}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- StepPixel

TEST(StepPixel, WalksRowMajorAndEndsWhenTheRowReachesTheHeight) {
  for (const int width : {1, 2, 5}) {
    const int height = 3;
    int x = 0, y = 0;
    std::vector<std::pair<int, int>> visited;
    // StepPixel is given the width but not the height, so stopping is the caller's job.
    while (y < height) {
      visited.emplace_back(x, y);
      StepPixel(x, y, width);
    }
    // This must be an assertion, since the loop below indexes the list up to the expected count.
    ASSERT_EQ(visited.size(), static_cast<std::size_t>(width * height)) << width;
    for (int i = 0; i < width * height; ++i) {
      // With width 5, step 7 must be column 2 of row 1.
      EXPECT_EQ(visited[static_cast<std::size_t>(i)], std::make_pair(i % width, i / width)) << width;
    }
    // After the last pixel the position is the start of the row just below the image.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, height));
  }
}

TEST(StepPixel, WidthOneGoesStraightToTheNextRow) {
  int x = 0, y = 4;
  StepPixel(x, y, 1);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(0, 5));
}

// ---------------------------------------------------------------- IsOpaqueAt

TEST(IsOpaqueAt, OpaqueMeansAlphaAbove155AndNothingOutside) {
  Surface s(4, 3);
  struct Case {
    std::uint8_t alpha;
    bool opaque;
  };
  for (const Case c : {Case{0, false}, Case{155, false}, Case{156, true}, Case{255, true}}) {
    // The colour bytes stay zero, so the answer can depend on alpha alone; 155 is not enough and
    // 156 is.
    SetPixel(s, 2, 1, {0, 0, 0, c.alpha});
    EXPECT_EQ(IsOpaqueAt(s, 2, 1), c.opaque) << int{c.alpha};
  }
  // Every pixel is made opaque so that a missing bounds check shows. In a surface four wide,
  // column 4 of row 0 would land on the first pixel of row 1 and wrongly report true.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(s, x, y, {255, 255, 255, 255});
  for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{4, 0}, std::pair{0, 3}, std::pair{-5, 99}}) {
    EXPECT_FALSE(IsOpaqueAt(s, x, y)) << x << "," << y;
  }
  // A surface without pixels answers false even at the origin.
  EXPECT_FALSE(IsOpaqueAt(Surface{}, 0, 0));
}

// ---------------------------------------------------------------- TransferAlpha

struct TransferCase {
  const char* name;
  Bytes target;
  std::uint8_t maskAlpha;
  Bytes expected;
};

class TransferAlphaCases : public ::testing::TestWithParam<TransferCase> {};

TEST_P(TransferAlphaCases, PremultipliesRoundingDown) {
  const TransferCase& c = GetParam();
  Surface target = OnePixel(c.target);
  // The mask's colour bytes are non-zero and differ from one another, so using one of them by
  // mistake would change the result.
  const Surface mask = OnePixel({9, 8, 7, c.maskAlpha});
  TransferAlpha(target, mask);
  EXPECT_EQ(PixelOf(target, 0, 0), c.expected);
  // The mask is an input and must come out as it went in.
  EXPECT_EQ(PixelOf(mask, 0, 0), (Bytes{9, 8, 7, c.maskAlpha}));
}

// Each colour byte becomes colour * alpha / 255 with the fraction dropped: 200 * 100 / 255 is
// 78.4, stored as 78. In the last row 30 * 51 / 255 is 6, and the old alpha of 240 plays no part.
INSTANTIATE_TEST_SUITE_P(
    Pixels, TransferAlphaCases,
    ::testing::Values(TransferCase{"alpha_0_clears_the_pixel", {200, 100, 50, 0}, 0, {0, 0, 0, 0}},
                      TransferCase{"alpha_255_keeps_the_colour", {200, 100, 50, 0}, 255, {200, 100, 50, 255}},
                      TransferCase{"200_at_100_is_78", {200, 200, 200, 0}, 100, {78, 78, 78, 100}},
                      TransferCase{"255_at_128_is_128", {255, 255, 255, 0}, 128, {128, 128, 128, 128}},
                      TransferCase{"old_alpha_is_replaced", {10, 20, 30, 240}, 51, {2, 4, 6, 51}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(TransferAlpha, EveryColourAtEveryAlphaRoundsDown) {
  // Column is the colour byte, row the mask's alpha.
  Surface target(256, 256), mask(256, 256);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // The middle channel runs the other way, so a result written to the wrong channel shows up.
      SetPixel(target, c, a, {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c), static_cast<std::uint8_t>(c), 0});
      SetPixel(mask, c, a, {0, 0, 0, static_cast<std::uint8_t>(a)});
    }
  }
  TransferAlpha(target, mask);
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      // Integer division drops the fraction, and the largest product, 255 * 255, fits easily in an
      // int.
      const auto down = [a](int v) { return static_cast<std::uint8_t>(v * a / 255); };
      // An assertion stops at the first wrong pixel instead of reporting up to 65536 of them.
      ASSERT_EQ(PixelOf(target, c, a), (Bytes{down(c), down(255 - c), down(c), static_cast<std::uint8_t>(a)}))
          << c << " at " << a;
    }
  }
}

TEST(TransferAlpha, ReadsALargerMaskByItsOwnRows) {
  Surface target(2, 2), mask(5, 3);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) SetPixel(target, x, y, {255, 255, 255, 0});
  // The mask's alpha encodes its position as 10 * y + x. Walking the mask with the target's width
  // of 2 would read 2 for the first pixel of row 1, where 10 is expected.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) SetPixel(mask, x, y, {0, 0, 0, static_cast<std::uint8_t>(10 * y + x)});
  TransferAlpha(target, mask);
  EXPECT_EQ(PixelOf(target, 0, 0), (Bytes{0, 0, 0, 0}));
  // The target is white, so each premultiplied byte equals the alpha that was read.
  EXPECT_EQ(PixelOf(target, 1, 0), (Bytes{1, 1, 1, 1}));
  EXPECT_EQ(PixelOf(target, 0, 1), (Bytes{10, 10, 10, 10}));
  EXPECT_EQ(PixelOf(target, 1, 1), (Bytes{11, 11, 11, 11}));
}

TEST(TransferAlpha, RefusesASmallerMaskAndChangesNothing) {
  Surface target(3, 3);
  target.Fill(kWhite);
  const Surface before = target;
  // The sizes are too narrow, too short and empty, so width and height each have to be checked.
  for (const auto& [w, h] : {std::pair{2, 3}, std::pair{3, 2}, std::pair{0, 0}}) {
    EXPECT_THROW(TransferAlpha(target, Surface(w, h)), Error);
    // The size check must therefore come before the first write.
    EXPECT_EQ(target, before);
  }
  Surface empty(0, 4);
  // A target with no pixels needs nothing from the mask, so even an empty mask is accepted.
  TransferAlpha(empty, Surface{});
  EXPECT_TRUE(empty.Empty());
}

// ---------------------------------------------------------------- AlphaFromDifference

struct DifferenceCase {
  const char* name;
  Bytes onBlack;
  Bytes onWhite;
  std::uint8_t alpha;
};

class AlphaFromDifferenceCases : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(AlphaFromDifferenceCases, SetsOnlyTheAlphaOfTheBlackRender) {
  const DifferenceCase& c = GetParam();
  Surface black = OnePixel(c.onBlack);
  const Surface white = OnePixel(c.onWhite);
  // The result is written into the black render itself, which keeps its colours.
  AlphaFromDifference(black, white);
  EXPECT_EQ(PixelOf(black, 0, 0), (Bytes{c.onBlack[0], c.onBlack[1], c.onBlack[2], c.alpha}));
  EXPECT_EQ(PixelOf(white, 0, 0), c.onWhite);
}

// Alpha is 255 minus the mean of the three channel differences, white minus black, each wrapped to
// a byte. Differences of 100, 100 and 101 have a mean of 100 after the fraction is dropped, which
// gives 155. One channel that wraps to 255 gives a mean of 85 and so 170.
INSTANTIATE_TEST_SUITE_P(
    Pixels, AlphaFromDifferenceCases,
    ::testing::Values(DifferenceCase{"half_grey_gives_127", {0, 0, 0, 0}, {128, 128, 128, 0}, 127},
                      DifferenceCase{"full_cover_gives_255", {64, 128, 255, 0}, {64, 128, 255, 9}, 255},
                      DifferenceCase{"background_gives_0", {0, 0, 0, 0}, {255, 255, 255, 0}, 0},
                      // Darker on white by one wraps to a difference of 255, not 1.
                      DifferenceCase{"wraps_below_zero", {10, 10, 10, 0}, {9, 9, 9, 0}, 0},
                      DifferenceCase{"one_channel_wraps", {10, 0, 0, 0}, {9, 0, 0, 0}, 170},
                      DifferenceCase{"100_100_101_gives_155", {0, 50, 100, 0}, {100, 150, 201, 0}, 155},
                      DifferenceCase{"old_alpha_is_replaced", {5, 5, 5, 200}, {5, 5, 5, 0}, 255}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(AlphaFromDifference, RefusesASmallerWhiteRenderAndChangesNothing) {
  Surface black(4, 2);
  const Surface before = black;
  // This render is a row short, and the next one a column short; either is enough to refuse it.
  EXPECT_THROW(AlphaFromDifference(black, Surface(4, 1)), Error);
  EXPECT_THROW(AlphaFromDifference(black, Surface(3, 2)), Error);
  EXPECT_EQ(black, before);
  Surface empty(3, 0);
  AlphaFromDifference(empty, Surface{});
  // An empty black render is accepted and keeps its size.
  EXPECT_EQ(empty.Width(), 3);
}

TEST(AlphaFromDifference, ReadsALargerWhiteRenderByItsOwnRows) {
  Surface black(2, 2), white(3, 2);
  white.Fill(kWhite);
  // Reading the three-wide render with a width of 2 would fetch a white pixel for this position
  // and give alpha 0 instead of 255.
  SetPixel(white, 1, 1, {0, 0, 0, 0});  // same as black there: full cover
  AlphaFromDifference(black, white);
  EXPECT_EQ(PixelOf(black, 0, 0)[3], 0);
  EXPECT_EQ(PixelOf(black, 1, 0)[3], 0);
  EXPECT_EQ(PixelOf(black, 0, 1)[3], 0);
  EXPECT_EQ(PixelOf(black, 1, 1)[3], 255);
}

// ---------------------------------------------------------------- ImportPngAlpha

// A minimal PNG writer: 8-bit samples, filter 0, one IDAT.
std::vector<std::uint8_t> EncodePng(int width, int height, int colourType, const std::vector<std::uint8_t>& samples) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const auto put32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    // PNG stores its numbers with the highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the chunk's type and data but not the length, so those two are gathered
    // in one buffer.
    std::vector<std::uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  };
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // Eight is the bit depth; the zeros after the colour type select the standard compression and
  // filtering and no interlacing.
  header.insert(header.end(), {8, static_cast<std::uint8_t>(colourType), 0, 0, 0});
  chunk("IHDR", header);

  // Type 6 is RGBA with four samples a pixel and type 4 is grey with alpha, two samples. The
  // remaining case serves plain RGB.
  const int channels = colourType == 6 ? 4 : colourType == 4 ? 2 : 3;
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    // Every PNG row begins with its filter number, and 0 means the samples follow unchanged.
    raw.push_back(0);
    const auto row = samples.begin() + static_cast<std::ptrdiff_t>(y) * width * channels;
    raw.insert(raw.end(), row, row + width * channels);
  }
  // This is zlib's upper limit for the packed size. The compress call replaces it with the real
  // size, and the buffer is then cut to that, or stray bytes would end up in the chunk.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
  packed.resize(size);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return png;
}

PngImage Decode(const std::vector<std::uint8_t>& file) {
  PngImage image;
  image.LoadFromMemory(file);
  return image;
}

TEST(ImportPngAlpha, TakesThePngAlphaAndPremultipliesTheSurfaceColours) {
  // Grey+alpha and RGBA, 3 x 2, alphas chosen for the rounding edges.
  const std::uint8_t alphas[6] = {0, 255, 100, 128, 1, 254};
  std::vector<std::uint8_t> greyAlpha, rgba;
  // The file's colours differ from the surface's, so a result that took colour from the PNG would
  // be noticed.
  for (const std::uint8_t a : alphas) {
    greyAlpha.insert(greyAlpha.end(), {77, a});
    rgba.insert(rgba.end(), {1, 2, 3, a});
  }
  for (const auto& [type, samples] : {std::pair{4, greyAlpha}, std::pair{6, rgba}}) {
    const PngImage png = Decode(EncodePng(3, 2, type, samples));
    // A larger surface: the PNG covers only its own corner.
    Surface surface(4, 3);
    // The old alpha of 33 must vanish under the PNG and survive in the last column and row, which
    // it does not reach.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) SetPixel(surface, x, y, {200, 255, 17, 33});
    ImportPngAlpha(surface, png);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        Bytes expected{200, 255, 17, 33};
        if (x < 3 && y < 2) {
          // The alphas are laid out in rows of three, the PNG's width and not the surface's.
          const unsigned a = alphas[y * 3 + x];
          // The second channel starts at 255, so its premultiplied value is the alpha itself.
          expected = {static_cast<std::uint8_t>(200 * a / 255), static_cast<std::uint8_t>(a),
                      static_cast<std::uint8_t>(17 * a / 255), static_cast<std::uint8_t>(a)};
        }
        EXPECT_EQ(PixelOf(surface, x, y), expected) << "type " << type << " at " << x << "," << y;
      }
    }
    // Spot values: 200 at alpha 100 rounds down to 78, 255 at 128 to 128.
    EXPECT_EQ(PixelOf(surface, 2, 0)[0], 78);
    EXPECT_EQ(PixelOf(surface, 0, 1)[1], 128);
  }
}

TEST(ImportPngAlpha, RefusesPngsWithoutAlphaAndSmallSurfacesChangingNothing) {
  // Four pixels need 12 samples as RGB and 16 as RGBA.
  const PngImage rgb = Decode(EncodePng(2, 2, 2, std::vector<std::uint8_t>(12, 50)));
  const PngImage rgba = Decode(EncodePng(2, 2, 6, std::vector<std::uint8_t>(16, 50)));
  Surface surface(2, 2);
  surface.Fill(kWhite);
  const Surface before = surface;
  // The sizes match here, so the missing alpha channel is the reason for the error.
  EXPECT_THROW(ImportPngAlpha(surface, rgb), Error);
  EXPECT_EQ(surface, before);

  // This surface is wide enough but one row short. Unlike a larger surface, which is filled in
  // part, a smaller one is refused.
  Surface small(2, 1);
  small.Fill(kWhite);
  const Surface smallBefore = small;
  EXPECT_THROW(ImportPngAlpha(small, rgba), Error);
  // Row 0 would have fitted, so equality here shows that no row is written before the refusal.
  EXPECT_EQ(small, smallBefore);
}

}  // namespace
}  // namespace pinewick
