// The sprite's vectorised steps against the plain byte-at-a-time reference,
// over sizes and contents that reach every branch: lines shorter than one
// vector step or than the kernel, ragged ends, the caption's own sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/GBlur3.h"
#include "imaging/sprite_layers.h"
#include "sprite_reference.h"

namespace pinewick {
namespace {

struct Size {
  int width, height;
};

// 1 x 1; narrower or lower than five taps; below, at and just past one step
// of 8 pixels; odd sizes; the caption sprite of the test platform's font and
// the width it has with the system's.
const std::vector<Size> kSizes = {{1, 1}, {1, 6},  {6, 1},   {2, 3},   {4, 4},    {3, 9},    {7, 2},
                                  {8, 1}, {9, 5},  {13, 7},  {17, 3},  {151, 22}, {206, 22}};

std::string Describe(Size size) { return std::to_string(size.width) + " x " + std::to_string(size.height); }

// Where two surfaces first differ, for the failure message.
std::string FirstDifference(const Surface& actual, const Surface& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) return "sizes differ";
  for (std::size_t i = 0; i < actual.ByteSize(); ++i) {
    if (actual.Bits()[i] != expected.Bits()[i]) {
      const std::size_t pixel = i / kBytesPerPixel;
      std::ostringstream text;
      text << "pixel (" << pixel % static_cast<std::size_t>(actual.Width()) << ", "
           << pixel / static_cast<std::size_t>(actual.Width()) << ") byte " << i % kBytesPerPixel << ": "
           << int{actual.Bits()[i]} << " instead of " << int{expected.Bits()[i]};
      return text.str();
    }
  }
  return "";
}

// Sets the pixel at `index` (row-major) from the random numbers.
using Pixel = std::function<void(std::mt19937&, std::size_t index, std::uint8_t*)>;

// A surface of `size` with every pixel from `pixel`, drawn from a fixed seed.
Surface Filled(Size size, const Pixel& pixel, unsigned seed) {
  std::mt19937 random(seed);
  Surface s(size.width, size.height);
  for (std::size_t i = 0; i < s.ByteSize(); i += kBytesPerPixel) pixel(random, i / kBytesPerPixel, s.Bits() + i);
  return s;
}

int Below(std::mt19937& random, int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); }

struct Content {
  const char* name;
  Pixel pixel;
};

// Premultiplied and not, all 0, all 255, opaque, alpha only (a black
// shadow), mostly empty with scattered pixels or with empty rows (a
// caption), one channel at a time.
const std::vector<Content> kContents = {
    {"premultiplied",
     [](std::mt19937& r, std::size_t, std::uint8_t* p) {
       p[kAlpha] = static_cast<std::uint8_t>(Below(r, 256));
       for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(Below(r, p[kAlpha] + 1));
     }},
    {"any_bytes",
     [](std::mt19937& r, std::size_t, std::uint8_t* p) {
       for (int c = 0; c < 4; ++c) p[c] = static_cast<std::uint8_t>(Below(r, 256));
     }},
    {"transparent", [](std::mt19937&, std::size_t, std::uint8_t* p) { for (int c = 0; c < 4; ++c) p[c] = 0; }},
    {"saturated", [](std::mt19937&, std::size_t, std::uint8_t* p) { for (int c = 0; c < 4; ++c) p[c] = 255; }},
    {"opaque",
     [](std::mt19937& r, std::size_t, std::uint8_t* p) {
       for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(Below(r, 256));
       p[kAlpha] = 255;
     }},
    {"alpha_only",
     [](std::mt19937& r, std::size_t, std::uint8_t* p) {
       for (int c = 0; c < 3; ++c) p[c] = 0;
       p[kAlpha] = static_cast<std::uint8_t>(Below(r, 256));
     }},
    {"sparse",
     [](std::mt19937& r, std::size_t, std::uint8_t* p) {
       const bool drawn = Below(r, 16) == 0;
       for (int c = 0; c < 4; ++c) p[c] = drawn ? static_cast<std::uint8_t>(Below(r, 256)) : 0;
     }},
    // Runs of 400 pixels apart by 800: whole rows of nothing between rows
    // with something, as above and below a caption.
    {"bands",
     [](std::mt19937& r, std::size_t index, std::uint8_t* p) {
       for (int c = 0; c < 4; ++c) p[c] = index / 400 % 3 == 0 ? static_cast<std::uint8_t>(Below(r, 256)) : 0;
     }},
    {"one_byte_each",
     [](std::mt19937& r, std::size_t, std::uint8_t* p) {
       for (int c = 0; c < 4; ++c) p[c] = 0;
       p[Below(r, 4)] = static_cast<std::uint8_t>(1 + Below(r, 255));
     }},
};

TBlurKernel Built(double radius) {
  TBlurKernel k;
  BuildBlurKernel(k, radius, 255.0, 1.0);
  return k;
}

TBlurKernel Hand(std::initializer_list<float> weights) {
  TBlurKernel k;
  k.Size = static_cast<std::uint8_t>(weights.size() / 2);
  int n = -k.Size;
  for (const float w : weights) k.Weights[static_cast<std::size_t>(kBlurKernelCentre + n++)] = w;
  return k;
}

struct Kernel {
  const char* name;
  TBlurKernel kernel;
};

// The widget's kernel; one and three taps each side; sums of exact halves
// (every other byte a tie); wider, lopsided and tiny-weighted kernels, which
// take the general way.
const std::vector<Kernel> kKernels = {
    {"radius_1", Built(1.0)},
    {"radius_0.3", Built(0.3)},
    {"radius_1.2", Built(1.2)},
    {"quarter_half_quarter", Hand({0.25f, 0.5f, 0.25f})},
    {"radius_2", Built(2.0)},
    {"radius_0.1", Built(0.1)},
    {"lopsided", Hand({0.125f, 0.5f, 0.375f})},
};

void PrintTo(const Kernel& kernel, std::ostream* out) { *out << kernel.name; }

class BlurMatchesReference : public ::testing::TestWithParam<Kernel> {
 protected:
  void TearDown() override { BlurKernel = TBlurKernel{}; }
};

TEST_P(BlurMatchesReference, ForEverySizeAndContent) {
  BlurKernel = GetParam().kernel;
  unsigned seed = 1;
  for (const Content& content : kContents) {
    for (const Size size : kSizes) {
      Surface actual = Filled(size, content.pixel, seed++);
      Surface expected = actual;
      GaussianBlur(actual);
      reference::GaussianBlur(expected, BlurKernel);
      ASSERT_EQ(FirstDifference(actual, expected), "") << content.name << ", " << Describe(size);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BlurMatchesReference, ::testing::ValuesIn(kKernels),
                         [](const auto& kernel) {
                           std::string name = kernel.param.name;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

// Lines of five-pixel windows whose centre sums, with the widget's kernel,
// come within 1/64 of a half: the bytes a shortcut is most likely to round
// the wrong way. Every row alike tests the row pass (the columns then only
// see equal values); every column alike tests the column pass.
TEST(BlurMatchesReference, NearHalvesAcrossAndDown) {
  BlurKernel = Built(1.0);
  const auto w = [](int n) {
    return static_cast<double>(BlurKernel.Weights[static_cast<std::size_t>(kBlurKernelCentre + n)]);
  };
  std::mt19937 random(7);
  std::vector<std::uint8_t> line;
  while (line.size() < 5 * 64) {
    std::uint8_t v[5];
    for (std::uint8_t& b : v) b = static_cast<std::uint8_t>(Below(random, 256));
    const double sum = w(-2) * v[0] + w(-1) * v[1] + w(0) * v[2] + w(1) * v[3] + w(2) * v[4];
    const double distance = std::abs(sum - std::floor(sum) - 0.5);
    if (distance > 1.0 / 64) continue;
    line.insert(line.end(), v, v + 5);
  }
  const int length = static_cast<int>(line.size());
  for (const bool across : {true, false}) {
    Surface actual(across ? length : 3, across ? 3 : length);
    for (int y = 0; y < actual.Height(); ++y) {
      for (int x = 0; x < actual.Width(); ++x) {
        const std::uint8_t value = line[static_cast<std::size_t>(across ? x : y)];
        for (int c = 0; c < kBytesPerPixel; ++c) actual.PixelAt(x, y)[c] = value;
      }
    }
    Surface expected = actual;
    GaussianBlur(actual);
    reference::GaussianBlur(expected, BlurKernel);
    EXPECT_EQ(FirstDifference(actual, expected), "") << (across ? "across" : "down");
  }
  BlurKernel = TBlurKernel{};
}

const Pixel& Named(std::string_view name) {
  return std::find_if(kContents.begin(), kContents.end(), [&](const Content& c) { return c.name == name; })->pixel;
}

// What the render on black holds; the render on white is then white wherever
// nothing was drawn on black.
const std::vector<Content> kRenders = {
    {"any_bytes", Named("any_bytes")},
    {"nothing_drawn", Named("transparent")},
    {"sparse", Named("sparse")},
    {"bands", Named("bands")},
};

TEST(ColourByCoverageMatchesReference, ForEverySizeColourAndRender) {
  const Color colours[] = {kBlack, kWhite, 0x4080FF, 0x800000, 0x010203, 0x00FF00};
  unsigned seed = 100;
  for (const Content& render : kRenders) {
    for (const Size size : kSizes) {
      for (const Color colour : colours) {
        const Surface onBlack = Filled(size, render.pixel, seed++);
        Surface onWhite = Filled(size, Named("any_bytes"), seed++);
        for (std::size_t i = 0; i < onWhite.ByteSize(); i += kBytesPerPixel) {
          if (onBlack.Bits()[i] == 0 && onBlack.Bits()[i + 1] == 0 && onBlack.Bits()[i + 2] == 0) {
            onWhite.Bits()[i] = onWhite.Bits()[i + 1] = onWhite.Bits()[i + 2] = 255;
          }
        }
        Surface expected = onWhite;
        ColourByCoverage(onWhite, onBlack, colour);
        reference::ColourByCoverage(expected, onBlack, colour);
        ASSERT_EQ(FirstDifference(onWhite, expected), "")
            << render.name << ", " << Describe(size) << ", colour " << std::hex << colour;
      }
    }
  }
}

TEST(LayTextOverShadowMatchesReference, ForEverySizeAndPairOfContents) {
  unsigned seed = 1000;
  for (const Content& text : kContents) {
    for (const Content& shadow : kContents) {
      for (const Size size : kSizes) {
        Surface actual = Filled(size, text.pixel, seed++);
        const Surface under = Filled(size, shadow.pixel, seed++);
        Surface expected = actual;
        LayTextOverShadow(actual, under);
        reference::LayTextOverShadow(expected, under);
        ASSERT_EQ(FirstDifference(actual, expected), "")
            << "text " << text.name << ", shadow " << shadow.name << ", " << Describe(size);
      }
    }
  }
}

}  // namespace
}  // namespace pinewick
