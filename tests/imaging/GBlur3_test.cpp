/*
 * Checks the kernel builder, the one-line blur and the surface blur against answers reached by
 * other means. Kernel weights are compared bit for bit with precomputed floats. Lines are compared
 * with a plain loop that clamps each index, and with small fixed rows; surfaces are compared with
 * that same loop run over the rows and then over the columns. GaussianBlur takes only the surface
 * and reads its weights from the shared BlurKernel, so the surface tests rebuild that kernel
 * before each test.
 */
#include "imaging/GBlur3.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/error.h"
#include "support/pixels.h"

namespace pinewick {
namespace {

using Bytes = testing::Bgra;

// Taps run from -Size to Size while the table is indexed from 0, so the centre offset is added
// first. The cast comes after the addition; a negative n cast on its own would wrap.
float Weight(const TBlurKernel& k, int n) { return k.Weights[static_cast<std::size_t>(n + kBlurKernelCentre)]; }

TBlurKernel BuiltKernel(double radius) {
  TBlurKernel k;
  BuildBlurKernel(k, radius, 255.0, 1.0);
  return k;
}

// Clamps every index and rounds with the library's nearbyint: nothing shared
// with the three-stretch code but the formula.
std::vector<std::uint8_t> ReferenceBlurLine(const std::vector<std::uint8_t>& line, const TBlurKernel& k) {
  const int count = static_cast<int>(line.size()) / 4;
  const int last = count - 1;
  std::vector<std::uint8_t> out(line.size());
  for (int j = 0; j < count; ++j) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int n = -k.Size; n <= k.Size; ++n) {
        const int index = std::clamp(j + n, 0, last);
        sum += static_cast<double>(Weight(k, n)) * line[static_cast<std::size_t>(index * 4 + c)];
      }
      // nearbyint follows the current rounding mode, by default to nearest with halves to even.
      // The cast needs a result within 0 to 255, which holds for non-negative weights that sum to
      // about 1.
      out[static_cast<std::size_t>(j * 4 + c)] = static_cast<std::uint8_t>(std::nearbyint(sum));
    }
  }
  return out;
}

std::vector<std::uint8_t> Blurred(std::vector<std::uint8_t> line, const TBlurKernel& k) {
  // The scratch starts as 0xCD rather than zero, so that reading a byte of it before writing it
  // would show up in the result.
  std::vector<std::uint8_t> buffer(line.size() + 4, 0xCD);
  // The second argument is the index of the last pixel, not the count: 12 bytes are 3 pixels and
  // pass 2. The blur works in place, here on this function's own copy.
  BlurLine(line.data(), static_cast<int>(line.size() / 4) - 1, k, buffer.data());
  return line;
}

// Each value fills all four bytes of a pixel, alpha included, so one number per pixel describes
// every channel.
std::vector<std::uint8_t> Grey(std::initializer_list<int> values) {
  std::vector<std::uint8_t> line;
  for (const int v : values) line.insert(line.end(), 4, static_cast<std::uint8_t>(v));
  return line;
}

// Expected bits from a 300-bit evaluation of the same construction (exp, float
// rounding, double sums), independent of this code. `tail` is the first
// dropped weight, which keeps its value from before the trim.
struct KernelCase {
  double radius;
  int size;
  std::vector<std::uint32_t> weights;  // taps 0, 1, ... (at most 4)
  std::uint32_t tail;
};

class BuildBlurKernelCases : public ::testing::TestWithParam<KernelCase> {};

TEST_P(BuildBlurKernelCases, MatchesHighPrecisionConstruction) {
  const KernelCase& c = GetParam();
  const TBlurKernel k = BuiltKernel(c.radius);
  // Stops on a wrong size, because the tail check below finds its weight by the size.
  ASSERT_EQ(k.Size, c.size);
  for (std::size_t n = 0; n < c.weights.size(); ++n) {
    // Bits are compared, without a tolerance, so reordering the float and double steps fails if it
    // moves even the last bit. 0x3ece2434, for instance, is about 0.402620, the centre weight at
    // radius 1.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Weight(k, static_cast<int>(n))), c.weights[n]) << "tap " << n;
  }
  // Trimming lowers Size but leaves the dropped weight in the table. At radius 1 tap 3 still reads
  // 0x3b91390a, about 0.0044, which is above 1/510, about 0.0020.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(Weight(k, c.size + 1)), c.tail);
  double sum = 0.0;
  for (int n = -k.Size; n <= k.Size; ++n) {
    EXPECT_EQ(Weight(k, n), Weight(k, -n)) << n;
    sum += Weight(k, n);
  }
  // Each weight is rounded to float separately, so the sum can miss 1 by a little.
  EXPECT_NEAR(sum, 1.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Radii, BuildBlurKernelCases,
    ::testing::Values(KernelCase{1.0, 2, {0x3ece2434, 0x3e7a0feb, 0x3d5f2f87}, 0x3b91390a},
                      KernelCase{0.5, 1, {0x3f4977eb, 0x3dda2054}, 0x398a575f},
                      KernelCase{2.0, 5, {0x3e4d6105, 0x3e353f0e, 0x3df92326, 0x3d855a85}, 0x3b11390a},
                      KernelCase{3.7, 10, {0x3dddcce7, 0x3dd5d882, 0x3dbfa723, 0x3d9fa9f3}, 0x3aaa31ff},
                      // The kernel never shrinks below one tap each side.
                      KernelCase{0.1, 1, {0x3f800000, 0x1b692beb}, 0x00000000},
                      KernelCase{30.0, 89, {0x3c5a7f97, 0x3c5a6085, 0x3c5a036e, 0x3c59689c}, 0x391b0790}));

TEST(BuildBlurKernel, RadiusOneGivesTheFiveWidgetWeights) {
  const TBlurKernel k = BuiltKernel(1.0);
  ASSERT_EQ(k.Size, 2);  // weight 3 would push the tail past 1/510, so it goes too
  const double expected[] = {0.054489, 0.244201, 0.402620, 0.244201, 0.054489};
  for (int n = -2; n <= 2; ++n) EXPECT_NEAR(Weight(k, n), expected[n + 2], 5e-7) << n;
}

TEST(BuildBlurKernel, RejectsRadiiThatAreNotPositiveAndKeepsTheKernel) {
  TBlurKernel k = BuiltKernel(1.0);
  const TBlurKernel before = k;
  // NaN fails every ordered comparison, so a check for radius <= 0 alone would let it through, and
  // infinity would pass it too.
  for (const double radius : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(BuildBlurKernel(k, radius, 255.0, 1.0), Error) << radius;
    // A throw must leave the old kernel whole: a size from one radius with weights from another
    // would no longer sum to 1.
    EXPECT_EQ(k.Size, before.Size);
    EXPECT_EQ(k.Weights, before.Weights);
  }
  EXPECT_THROW(BuildBlurKernel(k, 1.0, 0.0, 1.0), Error);
}

TEST(BlurLine, MatchesClampEverywhereReferenceForAllShortAndLongLines) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> byte(0, 255);
  for (const double radius : {0.5, 1.0, 2.0, 3.7}) {
    const TBlurKernel k = BuiltKernel(radius);
    // Radius 3.7 gives Size 10, which is 21 taps. In lines of up to 20 pixels no pixel has all its
    // taps inside; longer lines also have a middle where nothing clamps.
    for (int count = 1; count <= 40; ++count) {
      for (int trial = 0; trial < 8; ++trial) {
        std::vector<std::uint8_t> line(static_cast<std::size_t>(count) * 4);
        // Every other trial leaves some channels 0 along the whole line.
        const int zeroChannels = trial % 2 == 0 ? 0 : trial % 4 + 1;
        // Trials 1 and 5 zero the first two channels, 3 and 7 all four, and even trials none.
        for (std::size_t i = 0; i < line.size(); ++i) {
          line[i] = static_cast<int>(i % 4) < zeroChannels ? 0 : static_cast<std::uint8_t>(byte(random));
        }
        ASSERT_EQ(Blurred(line, k), ReferenceBlurLine(line, k)) << "radius " << radius << ", " << count << " pixels";
      }
    }
  }
}

struct LineCase {
  const char* name;
  std::vector<std::uint8_t> in;
  std::vector<std::uint8_t> out;
};

class BlurLineRadiusOne : public ::testing::TestWithParam<LineCase> {};

TEST_P(BlurLineRadiusOne, GivesTheClampedSums) {
  EXPECT_EQ(Blurred(GetParam().in, BuiltKernel(1.0)), GetParam().out);
}

// In four_pixels, pixel 0 reads 255 for three taps, then 0 and 7: 255 * 0.701310 + 7 * 0.054489 =
// 179.2, stored as 179.
INSTANTIATE_TEST_SUITE_P(
    Lines, BlurLineRadiusOne,
    ::testing::Values(LineCase{"one_pixel_keeps_its_value", {7, 0, 255, 128}, {7, 0, 255, 128}},
                      // Shorter than the five taps: both ends clamp for every pixel.
                      LineCase{"three_pixels", Grey({10, 200, 30}), Grey({57, 92, 70})},
                      LineCase{"three_pixels_peak", Grey({0, 255, 0}), Grey({62, 103, 62})},
                      LineCase{"four_pixels", Grey({255, 0, 7, 99}), Grey({179, 83, 46, 71})},
                      LineCase{"uniform", Grey({9, 9, 9, 9, 9, 9, 9}), Grey({9, 9, 9, 9, 9, 9, 9})}),
    [](const auto& c) { return std::string(c.param.name); });

// These weights are exact in binary, so sums of small integers carry no error and a half is
// exactly a half. Index 100 is tap 0.
TBlurKernel QuarterHalfQuarter() {
  TBlurKernel k;
  k.Size = 1;
  k.Weights[99] = 0.25f;
  k.Weights[100] = 0.5f;
  k.Weights[101] = 0.25f;
  return k;
}

// Sums of exact halves: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, 3.5 -> 4.
const std::vector<int> kHalvesIn = {0, 1, 0, 3, 0, 5, 0, 7, 0, 1, 0, 3};
// Odd positions get half their own value, as both neighbours are 0. Even ones get a quarter of the
// sum of their neighbours: position 2 gives (1 + 3) / 4 = 1. The last pixel clamps onto itself: 3
// * 0.5 + 3 * 0.25 = 2.25, stored as 2.
const std::vector<int> kHalvesOut = {0, 0, 1, 2, 2, 2, 3, 4, 2, 0, 1, 2};

TEST(BlurLine, RoundsHalvesToEven) {
  std::vector<std::uint8_t> in, out;
  for (const int v : kHalvesIn) in.insert(in.end(), 4, static_cast<std::uint8_t>(v));
  for (const int v : kHalvesOut) out.insert(out.end(), 4, static_cast<std::uint8_t>(v));
  EXPECT_EQ(Blurred(in, QuarterHalfQuarter()), out);
}

TEST(BlurLine, RefusesKernelsWiderThanTheWeightTable) {
  TBlurKernel k = BuiltKernel(1.0);
  // With tap 0 at index 100, tap -101 would fall at index -1. The refusal must come before the
  // first write, as the line is compared afterwards.
  k.Size = 101;
  std::vector<std::uint8_t> line = Grey({1, 2, 3});
  const auto before = line;
  std::vector<std::uint8_t> buffer(line.size());
  EXPECT_THROW(BlurLine(line.data(), 2, k, buffer.data()), Error);
  EXPECT_EQ(line, before);
}

// BlurKernel is shared by all tests, and some of them overwrite it, so it is rebuilt at radius 1
// before each one.
class GaussianBlurTest : public ::testing::Test {
 protected:
  void SetUp() override { BuildBlurKernel(BlurKernel, 1.0, 255.0, 1.0); }
};

using testing::PixelOf;
using testing::SetPixel;

Bytes Same(int v) {
  const auto b = static_cast<std::uint8_t>(v);
  return {b, b, b, b};
}

TEST_F(GaussianBlurTest, UniformSurfacesComeOutUnchanged) {
  struct Case {
    int width, height;
    Bytes pixel;
  };
  for (const Case c : {Case{1, 1, {1, 2, 3, 4}}, Case{3, 7, {255, 255, 255, 255}}, Case{30, 20, {40, 80, 120, 200}},
                       Case{17, 2, {0, 0, 0, 175}}, Case{5, 5, {200, 10, 99, 0}}}) {
    Surface s(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) SetPixel(s, x, y, c.pixel);
    const Surface before = s;
    GaussianBlur(s);
    EXPECT_EQ(s, before) << c.width << "x" << c.height;
  }
}

// Each pass rounds: row pass 255 * w[i], then the column pass w[j] times that.
constexpr int kSpread[5][5] = {
    {1, 3, 6, 3, 1}, {3, 15, 25, 15, 3}, {6, 25, 41, 25, 6}, {3, 15, 25, 15, 3}, {1, 3, 6, 3, 1}};

TEST_F(GaussianBlurTest, SingleOpaquePixelSpreadsIntoTheRoundedProductPatch) {
  struct Case {
    const char* name;
    Bytes pixel;
  };
  // The alpha byte spreads exactly like the colour bytes, with or without them.
  for (const Case c : {Case{"white", {255, 255, 255, 255}}, Case{"black", {0, 0, 0, 255}},
                       Case{"colour_only", {255, 0, 255, 0}}}) {
    // The pixel sits at least 4 away from every edge and the blur reaches 2 in each pass, so no
    // clamping disturbs the patch.
    Surface s(11, 9);
    // The fill also leaves alpha at 0, which the expected pixels outside the patch rely on.
    s.Fill(kBlack);
    SetPixel(s, 5, 4, c.pixel);
    GaussianBlur(s);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 11; ++x) {
        const int dx = x - 5, dy = y - 4;
        const bool inPatch = std::abs(dx) <= 2 && std::abs(dy) <= 2;
        // The centre goes 255 * 0.402620 = 102.67, stored as 103, then 103 * 0.402620 = 41.47,
        // stored as 41. A corner goes from 13.89 to 14, then from 0.76 to 1.
        const int v = inPatch ? kSpread[dy + 2][dx + 2] : 0;
        Bytes expected{};
        for (std::size_t i = 0; i < 4; ++i) expected[i] = c.pixel[i] == 255 ? static_cast<std::uint8_t>(v) : 0;
        ASSERT_EQ(PixelOf(s, x, y), expected) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(GaussianBlurTest, EqualsRowsThenColumnsOfTheReferenceLine) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> byte(0, 255);
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{1, 1}, Size{1, 9}, Size{9, 1}, Size{3, 4}, Size{40, 25}, Size{206, 22}}) {
    Surface s(size.width, size.height);
    for (std::size_t i = 0; i < s.ByteSize(); ++i) s.Bits()[i] = static_cast<std::uint8_t>(byte(random));
    // Rows, then columns of the result, each through the reference.
    Surface expected = s;
    // The order matters: the first pass is rounded to bytes before the second reads it, so columns
    // first could give other values.
    for (int y = 0; y < size.height; ++y) {
      // The whole stride goes in as pixels, which is right only while a row takes exactly width *
      // 4 bytes; padding would be blurred in.
      std::vector<std::uint8_t> row(expected.ScanLine(y), expected.ScanLine(y) + expected.Stride());
      row = ReferenceBlurLine(row, BlurKernel);
      std::copy(row.begin(), row.end(), expected.ScanLine(y));
    }
    for (int x = 0; x < size.width; ++x) {
      std::vector<std::uint8_t> column;
      for (int y = 0; y < size.height; ++y) column.insert(column.end(), expected.PixelAt(x, y), expected.PixelAt(x, y) + 4);
      column = ReferenceBlurLine(column, BlurKernel);
      for (int y = 0; y < size.height; ++y) std::copy_n(column.begin() + y * 4, 4, expected.PixelAt(x, y));
    }
    GaussianBlur(s);
    EXPECT_EQ(s, expected) << size.width << "x" << size.height;
  }
}

TEST_F(GaussianBlurTest, ColumnsRoundHalvesToEvenToo) {
  // Replaces the shared kernel for this test; SetUp puts radius 1 back for the next.
  BlurKernel = QuarterHalfQuarter();
  // Uniform rows come through the row pass unchanged; the columns then sum halves.
  Surface s(5, static_cast<int>(kHalvesIn.size()));
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < 5; ++x) SetPixel(s, x, y, Same(kHalvesIn[static_cast<std::size_t>(y)]));
  GaussianBlur(s);
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(PixelOf(s, x, y), Same(kHalvesOut[static_cast<std::size_t>(y)])) << x << "," << y;
}

TEST_F(GaussianBlurTest, RefusesKernelsWiderThanTheWeightTableAndKeepsThePixels) {
  BlurKernel.Size = 101;
  Surface s(9, 4);
  // The cast keeps the value modulo 256. As 37 is odd, no value repeats within 256 consecutive
  // bytes, so moved bytes would be noticed.
  for (std::size_t i = 0; i < s.ByteSize(); ++i) s.Bits()[i] = static_cast<std::uint8_t>(i * 37);
  const Surface before = s;
  EXPECT_THROW(GaussianBlur(s), Error);
  EXPECT_EQ(s, before);
}

TEST_F(GaussianBlurTest, EmptySurfacesAreLeftAlone) {
  Surface s(0, 5);
  GaussianBlur(s);
  EXPECT_TRUE(s.Empty());
  EXPECT_EQ(s.Height(), 5);
}

}  // namespace
}  // namespace pinewick
