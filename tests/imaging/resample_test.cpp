#include "imaging/resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/pixels.h"

namespace pinewick {
namespace {

using Bytes = testing::Bgra;
using testing::PixelOf;
using testing::SetPixel;

// Valid premultiplied pixels; about a third fully clear or fully opaque, so
// hard edges (where the cubic rings most) are common.
Surface RandomPremultiplied(int width, int height, std::uint32_t seed) {
  std::mt19937 random(seed);
  Surface s(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t kind = random() % 6;
      const auto alpha = static_cast<std::uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : random() % 256);
      Bytes p{0, 0, 0, alpha};
      for (int c = 0; c < 3; ++c) p[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(random() % (alpha + 1u));
      SetPixel(s, x, y, p);
    }
  }
  return s;
}

Surface Uniform(int width, int height, Bytes pixel) {
  Surface s(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) SetPixel(s, x, y, pixel);
  return s;
}

Surface Resampled(const Surface& source, int width, int height) {
  Surface target;
  ResamplePremultiplied(source, width, height, target);
  return target;
}

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

TEST(ResamplePremultiplied, SameSizeGivesTheSourceBytes) {
  // Arbitrary bytes, not even premultiplied: a copy must not clamp them.
  Surface source(7, 5);
  std::mt19937 random(7);
  for (std::size_t i = 0; i < source.ByteSize(); ++i) source.Bits()[i] = static_cast<std::uint8_t>(random());
  EXPECT_EQ(Resampled(source, 7, 5), source);
}

TEST(ResamplePremultiplied, TargetMayBeTheSource) {
  const Surface source = RandomPremultiplied(7, 5, 3);
  for (const auto& [width, height] : {std::pair{7, 5}, std::pair{12, 9}, std::pair{3, 2}}) {
    SCOPED_TRACE(Size(width, height));
    Surface inPlace = source;
    ResamplePremultiplied(inPlace, width, height, inPlace);
    EXPECT_EQ(inPlace, Resampled(source, width, height));
  }
}

TEST(ResamplePremultiplied, NoSizeOrNoSourceGivesAnEmptyTarget) {
  struct Case {
    int sourceWidth, sourceHeight, width, height;
  };
  const Case cases[] = {{4, 4, 0, 3}, {4, 4, 3, 0}, {4, 4, -2, 3}, {4, 4, 3, -1}, {0, 0, 3, 3}, {0, 5, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Size(c.sourceWidth, c.sourceHeight) + " -> " + Size(c.width, c.height));
    Surface target(2, 2);
    ResamplePremultiplied(RandomPremultiplied(c.sourceWidth, c.sourceHeight, 1), c.width, c.height, target);
    EXPECT_TRUE(target.Empty());
    EXPECT_EQ(target.ByteSize(), 0u);
  }
}

struct SizeCase {
  int sourceWidth, sourceHeight, width, height;
};

// Every scale the widget uses, odd sizes, axes going opposite ways, and
// shrinks steep enough that each output averages dozens of pixels.
const SizeCase kScales[] = {
    {20, 30, 25, 38}, {20, 30, 30, 45}, {20, 30, 40, 60}, {20, 30, 15, 23}, {20, 30, 10, 15}, {7, 11, 9, 13},
    {13, 9, 5, 4},    {10, 10, 17, 6},  {9, 14, 9, 31},   {1, 1, 5, 3},     {97, 61, 4, 3},   {1000, 2, 3, 1},
};

TEST(ResamplePremultiplied, UniformPictureStaysExactlyUniform) {
  const Bytes pixels[] = {{30, 60, 90, 128}, {1, 0, 1, 1}, {255, 255, 255, 255}, {0, 0, 0, 0}};
  for (const SizeCase& c : kScales) {
    for (const Bytes& pixel : pixels) {
      SCOPED_TRACE(Size(c.sourceWidth, c.sourceHeight) + " -> " + Size(c.width, c.height) + " alpha " +
                   std::to_string(pixel[3]));
      const Surface out = Resampled(Uniform(c.sourceWidth, c.sourceHeight, pixel), c.width, c.height);
      ASSERT_EQ(out.Width(), c.width);
      ASSERT_EQ(out.Height(), c.height);
      EXPECT_EQ(out, Uniform(c.width, c.height, pixel));
    }
  }
}

TEST(ResamplePremultiplied, HalvingIsTheRoundedMeanOfEachTwoByTwoBlock) {
  const Surface source = RandomPremultiplied(10, 8, 42);
  const Surface out = Resampled(source, 5, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 5; ++x) {
      Bytes expected{};
      for (std::size_t c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) sum += PixelOf(source, 2 * x + dx, 2 * y + dy)[c];
        expected[c] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
      EXPECT_EQ(PixelOf(out, x, y), expected) << x << "," << y;
    }
  }
}

// Three pixels into two: each output covers one and a half, so it takes 2/3
// of its outer pixel and 1/3 of the middle one.
TEST(ResamplePremultiplied, ThreeIntoTwoWeighsByCoverage) {
  Surface row(3, 1);
  SetPixel(row, 0, 0, {90, 0, 255, 255});
  SetPixel(row, 1, 0, {0, 0, 0, 0});
  SetPixel(row, 2, 0, {30, 60, 0, 90});
  const Surface out = Resampled(row, 2, 1);
  // (2 * 90 + 0) / 3 = 60, (2 * 255) / 3 = 170; (2 * 30) / 3 = 20, (2 * 60) / 3 = 40, (2 * 90) / 3 = 60
  EXPECT_EQ(PixelOf(out, 0, 0), (Bytes{60, 0, 170, 170}));
  EXPECT_EQ(PixelOf(out, 1, 0), (Bytes{20, 40, 0, 60}));

  // Both axes: weights (2/3, 1/3, 0) and (0, 1/3, 2/3) per axis, multiplied.
  const int w[2][3] = {{2, 1, 0}, {0, 1, 2}};
  const Surface source = RandomPremultiplied(3, 3, 5);
  const Surface square = Resampled(source, 2, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      Bytes expected{};
      for (std::size_t c = 0; c < 4; ++c) {
        int ninths = 0;
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < 3; ++sx) ninths += w[y][sy] * w[x][sx] * PixelOf(source, sx, sy)[c];
        expected[c] = static_cast<std::uint8_t>(std::lround(ninths / 9.0));
      }
      EXPECT_EQ(PixelOf(square, x, y), expected) << x << "," << y;
    }
  }
}

// A one-pixel line of 255 doubled: output j samples j / 2 - 0.25, so the
// line falls on cubic phases 0.25 and 0.75: weights 0.2265625 and 0.8671875
// (58 and 221), the negative lobes clamp to 0. Nearest would give 0 or 255,
// linear 64 and 191.
TEST(ResamplePremultiplied, GrowingAHairlineGivesCubicInBetweenValues) {
  Surface line(5, 3);
  for (int y = 0; y < 3; ++y) SetPixel(line, 2, y, {255, 255, 255, 255});
  const Surface out = Resampled(line, 10, 6);
  const int expected[10] = {0, 0, 0, 58, 221, 221, 58, 0, 0, 0};
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) {
      const auto v = static_cast<std::uint8_t>(expected[x]);
      EXPECT_EQ(PixelOf(out, x, y), (Bytes{v, v, v, v})) << x << "," << y;
    }
  }
}

// The cubic overshoots both ways at a hard edge; the bytes must saturate,
// not wrap (an overshoot to 256 would read as 0).
TEST(ResamplePremultiplied, OvershootAtAHardEdgeSaturates) {
  Surface step(6, 1);
  for (int x = 0; x < 3; ++x) SetPixel(step, x, 0, {0, 0, 255, 255});
  const Surface out = Resampled(step, 15, 1);
  int previous = 256;
  for (int x = 0; x < 15; ++x) {
    const Bytes p = PixelOf(out, x, 0);
    SCOPED_TRACE(x);
    EXPECT_LE(p[3], previous) << "not a falling edge";
    EXPECT_EQ(p[2], p[3]);
    EXPECT_EQ(p[0], 0);
    previous = p[3];
  }
  EXPECT_EQ(PixelOf(out, 0, 0)[3], 255);
  EXPECT_EQ(PixelOf(out, 14, 0)[3], 0);
}

TEST(ResamplePremultiplied, ColourNeverExceedsAlphaForAnySizePair) {
  const int sizes[] = {1, 2, 3, 4, 5, 7, 10, 13, 16, 27, 40};
  std::uint32_t seed = 100;
  for (int sw : {1, 3, 8, 13}) {
    for (int sh : {1, 2, 9}) {
      const Surface source = RandomPremultiplied(sw, sh, seed++);
      for (int w : sizes) {
        for (int h : sizes) {
          const Surface out = Resampled(source, w, h);
          ASSERT_EQ(out.Width(), w);
          ASSERT_EQ(out.Height(), h);
          for (std::size_t i = 0; i < out.ByteSize(); i += 4) {
            const std::uint8_t* p = out.Bits() + i;
            ASSERT_TRUE(p[0] <= p[3] && p[1] <= p[3] && p[2] <= p[3])
                << Size(sw, sh) << " -> " << Size(w, h) << " pixel " << i / 4;
          }
        }
      }
    }
  }
}

// Opaque red on the left half, clear on the right. Shrunk, every output
// wholly over the clear half stays zero, and the one across the edge is red
// at partial strength, with no other colour mixed in.
TEST(ResamplePremultiplied, ClearRegionStaysClearBesideAnOpaqueOneWhenShrinking) {
  Surface half(20, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) SetPixel(half, x, y, {0, 0, 255, 255});
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{10, 4}, Case{7, 3}, Case{3, 5}}) {
    SCOPED_TRACE(Size(c.width, c.height));
    const Surface out = Resampled(half, c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const Bytes p = PixelOf(out, x, y);
        // Output x covers source [x * 20 / width, (x + 1) * 20 / width).
        if (x * 20 >= 10 * c.width) {
          EXPECT_EQ(p, (Bytes{0, 0, 0, 0})) << x << "," << y;
        } else if ((x + 1) * 20 <= 10 * c.width) {
          EXPECT_EQ(p, (Bytes{0, 0, 255, 255})) << x << "," << y;
        } else {
          EXPECT_GT(p[3], 0);
          EXPECT_LT(p[3], 255);
          EXPECT_EQ(p, (Bytes{0, 0, p[3], p[3]})) << x << "," << y;
        }
      }
    }
  }
}

// A single pixel, a single column and a single row: the missing axis repeats
// its one pixel, so every output line along it is the same, and it is the
// one-dimensional result.
TEST(ResamplePremultiplied, OnePixelWideOrHighSources) {
  const Bytes pixel{10, 20, 30, 40};
  EXPECT_EQ(Resampled(Uniform(1, 1, pixel), 3, 4), Uniform(3, 4, pixel));

  const Surface column = RandomPremultiplied(1, 6, 9);
  for (const int height : {2, 6, 13}) {
    SCOPED_TRACE(height);
    const Surface narrow = Resampled(column, 1, height);
    const Surface wide = Resampled(column, 4, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(wide, x, y), PixelOf(narrow, 0, y)) << x << "," << y;
    if (height == 6) {
      EXPECT_EQ(narrow, column);
    }
  }

  const Surface row = RandomPremultiplied(6, 1, 10);
  const Surface longRow = Resampled(row, 11, 1);
  const Surface tall = Resampled(row, 11, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 11; ++x) EXPECT_EQ(PixelOf(tall, x, y), PixelOf(longRow, x, 0)) << x << "," << y;
}

}  // namespace
}  // namespace pinewick
