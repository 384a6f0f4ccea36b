// Checks the pictures, sounds and icon the program ships, as committed: the
// program relies on these properties and reads the files with its own code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "support/mp3_frames.h"
#include "support/read_file.h"
#include "imaging/png/png_image.h"

namespace pinewick::testing {
namespace {

const std::string kAssets = PINEWICK_ASSETS_DIR;

// The skins at their own size; "name@2x" and the like are their scaled files.
std::vector<std::string> Skins() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kAssets + "/skins")) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".png" && stem.find('@') == std::string::npos) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct AlphaCounts {
  long clear = 0;
  long partial = 0;
  long opaque = 0;
  int borderMax = 0;  // highest alpha on the outermost rows and columns
};

AlphaCounts CountAlpha(const PngImage& png) {
  AlphaCounts c;
  for (int y = 0; y < png.Height(); ++y) {
    const std::uint8_t* row = png.AlphaScanline(y);
    for (int x = 0; x < png.Width(); ++x) {
      const int a = row[x];
      (a == 0 ? c.clear : a == 255 ? c.opaque : c.partial)++;
      if (x == 0 || y == 0 || x == png.Width() - 1 || y == png.Height() - 1) c.borderMax = std::max(c.borderMax, a);
    }
  }
  return c;
}

TEST(Skins, DefaultAndFallbackArePresent) {
  const std::vector<std::string> names = Skins();
  EXPECT_NE(std::find(names.begin(), names.end(), "snow"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "white"), names.end());
  EXPECT_GE(names.size(), 4u);
}

// Stars are scattered over opaque pixels only, the picture is blended
// through its alpha, and the caption sits right under it: so every skin needs
// a true alpha channel, a mostly solid body, anti-aliased edges and nothing
// cut off at the borders.
TEST(Skins, EachHasASolidBodyWithSoftEdgesInsideItsBorders) {
  for (const std::string& name : Skins()) {
    SCOPED_TRACE(name);
    PngImage png;
    png.LoadFromFile(kAssets + "/skins/" + name + ".png");
    EXPECT_TRUE(png.ColorType() == PngColorType::kRgbAlpha || png.ColorType() == PngColorType::kGreyAlpha);
    ASSERT_NE(png.AlphaScanline(0), nullptr);
    EXPECT_GE(png.Width(), 120);
    EXPECT_LE(png.Width(), 320);
    EXPECT_GE(png.Height(), 160);
    EXPECT_LE(png.Height(), 400);

    const AlphaCounts c = CountAlpha(png);
    const double all = static_cast<double>(png.Width()) * png.Height();
    EXPECT_GT(c.opaque / all, 0.2) << "too little solid picture for the stars";
    EXPECT_GT(c.opaque, c.partial) << "the visible part is mostly see-through";
    EXPECT_GT(c.partial / all, 0.005) << "hard, aliased edges";
    EXPECT_GT(c.clear / all, 0.1) << "no transparent surround";
    EXPECT_EQ(c.borderMax, 0) << "the drawing touches the edge of the picture";
  }
}

TEST(Star, IsASmallSoftSparkleSmallerThanEverySkin) {
  PngImage star;
  star.LoadFromFile(kAssets + "/star.png");
  EXPECT_EQ(star.ColorType(), PngColorType::kRgbAlpha);
  EXPECT_EQ(star.Width(), star.Height());
  EXPECT_GE(star.Width(), 15);
  EXPECT_LE(star.Width(), 25);
  const int mid = star.Width() / 2;
  EXPECT_EQ(star.AlphaScanline(mid)[mid], 255) << "the centre should shine";
  const AlphaCounts c = CountAlpha(star);
  EXPECT_EQ(c.borderMax, 0) << "the glow should fade out before the edge";
  EXPECT_GT(c.partial, c.opaque) << "no soft glow";
  // Pale: the brightest pixel is near white.
  const std::span<const std::uint8_t> rgba = star.Rgba();
  const std::size_t centre = (static_cast<std::size_t>(mid) * star.Width() + mid) * 4;
  EXPECT_GE(std::min({rgba[centre], rgba[centre + 1], rgba[centre + 2]}), 230);

  for (const std::string& name : Skins()) {
    SCOPED_TRACE(name);
    PngImage skin;
    skin.LoadFromFile(kAssets + "/skins/" + name + ".png");
    EXPECT_LT(star.Width(), skin.Width());
    EXPECT_LT(star.Height(), skin.Height());
  }
}

struct Scale {
  const char* suffix;
  int percent;
};
const Scale kScales[] = {{"@1.25x", 125}, {"@1.5x", 150}, {"@2x", 200}};

int Scaled(int size, int percent) { return (size * percent + 50) / 100; }

struct Coverage {
  double opaque = 0;  // fraction of the pixels
  double alpha = 0;   // mean alpha, 0..1
};

Coverage CoverageOf(const PngImage& png) {
  long opaque = 0, alpha = 0;
  for (int y = 0; y < png.Height(); ++y) {
    const std::uint8_t* row = png.AlphaScanline(y);
    for (int x = 0; x < png.Width(); ++x) {
      opaque += row[x] == 255;
      alpha += row[x];
    }
  }
  const double all = static_cast<double>(png.Width()) * png.Height();
  return {opaque / all, alpha / 255.0 / all};
}

// Each picture is rendered again from its drawing for every display scale:
// the program's reader takes it, it has the rounded scaled size, and it is the
// same drawing (sharper edges turn a little more of it opaque, while its total
// alpha barely moves).
TEST(ScaledPictures, EachIsItsDrawingAtTheRoundedScaledSize) {
  std::vector<std::string> pictures{"star"};
  for (const std::string& name : Skins()) pictures.push_back("skins/" + name);
  for (const std::string& picture : pictures) {
    PngImage base;
    base.LoadFromFile(kAssets + "/" + picture + ".png");
    const Coverage at1 = CoverageOf(base);
    for (const Scale& scale : kScales) {
      const std::string file = picture + scale.suffix + ".png";
      SCOPED_TRACE(file);
      PngImage png;
      ASSERT_NO_THROW(png.LoadFromFile(kAssets + "/" + file));
      EXPECT_EQ(png.ColorType(), PngColorType::kRgbAlpha);
      EXPECT_EQ(png.BitDepth(), 8);
      EXPECT_EQ(png.Width(), Scaled(base.Width(), scale.percent));
      EXPECT_EQ(png.Height(), Scaled(base.Height(), scale.percent));
      EXPECT_EQ(CountAlpha(png).borderMax, 0) << "the drawing touches the edge of the picture";
      const Coverage c = CoverageOf(png);
      EXPECT_NEAR(c.opaque, at1.opaque, 0.03);
      EXPECT_NEAR(c.alpha, at1.alpha, 0.005);
    }
  }
}

// Stars are placed by their centre, so the sparkle's solid core must sit at
// the picture's centre at every scale, also where that falls between pixels.
TEST(ScaledPictures, StarCoreIsAtTheCentreAtEveryScale) {
  for (const char* suffix : {"", "@1.25x", "@1.5x", "@2x"}) {
    SCOPED_TRACE(suffix);
    PngImage star;
    star.LoadFromFile(kAssets + "/star" + suffix + ".png");
    const int w = star.Width(), h = star.Height();
    for (const int y : {(h - 1) / 2, h / 2})
      for (const int x : {(w - 1) / 2, w / 2}) EXPECT_EQ(star.AlphaScanline(y)[x], 255) << x << "," << y;
    double sumX = 0, sumY = 0;
    long opaque = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (star.AlphaScanline(y)[x] != 255) continue;
        sumX += x + 0.5;
        sumY += y + 0.5;
        ++opaque;
      }
    }
    ASSERT_GT(opaque, 0);
    EXPECT_NEAR(sumX / opaque, w / 2.0, 0.25);
    EXPECT_NEAR(sumY / opaque, h / 2.0, 0.25);
  }
}

struct SoundCase {
  const char* name;
  double seconds;  // what the synthesiser renders
};

// LAME adds under a tenth of a second: its encoder delay, the padding of the
// last frame and one silent frame carrying its info tag.
TEST(Sounds, EachIsAWholeMp3OfItsIntendedLength) {
  const SoundCase cases[] = {
      {"JingleBells", 10.24},
      {"Westminster", 15.2},
      {"SoftBell", 3.5},
  };
  for (const SoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> file = ReadFileBytes(kAssets + "/sounds/" + c.name + ".mp3");
    const Mp3Stream s = ScanMp3(file);
    EXPECT_EQ(s.layer, 3);
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_GE(s.Seconds(), c.seconds);
    EXPECT_LT(s.Seconds(), c.seconds + 0.1);
    EXPECT_LT(file.size(), 200u * 1024u);
  }
}

TEST(Sounds, EveryShippedSoundIsListedAndTheDefaultIsLongEnough) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kAssets + "/sounds")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"JingleBells.mp3", "SoftBell.mp3", "Westminster.mp3"}));
  // The default sound swells in over its first seconds, so it must last.
  EXPECT_GE(ScanMp3(ReadFileBytes(kAssets + "/sounds/JingleBells.mp3")).Seconds(), 6.0);
}

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

TEST(Icon, HoldsFiveTrueColourImagesFrom16To128) {
  const std::vector<std::uint8_t> ico = ReadFileBytes(kAssets + "/icon/pinewick.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(Le(ico, 0, 2), 0u);
  EXPECT_EQ(Le(ico, 2, 2), 1u) << "not an icon";
  ASSERT_EQ(Le(ico, 4, 2), 5u);
  ASSERT_GE(ico.size(), 6u + 5 * 16);

  const int sizes[] = {16, 24, 32, 64, 128};
  std::size_t end = 6 + 5 * 16;
  for (int i = 0; i < 5; ++i) {
    const int size = sizes[i];
    SCOPED_TRACE(size);
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    EXPECT_EQ(ico[entry], size);
    EXPECT_EQ(ico[entry + 1], size);
    EXPECT_EQ(Le(ico, entry + 6, 2), 32u) << "bits per pixel";
    const std::size_t bytes = Le(ico, entry + 8, 4);
    const std::size_t offset = Le(ico, entry + 12, 4);
    EXPECT_GE(offset, end) << "images overlap";
    ASSERT_LE(offset + bytes, ico.size());
    end = offset + bytes;

    const std::vector<std::uint8_t> image(ico.begin() + static_cast<std::ptrdiff_t>(offset),
                                          ico.begin() + static_cast<std::ptrdiff_t>(end));
    std::vector<int> alphas;
    if (image.size() >= 8 && image[0] == 0x89 && image[1] == 'P') {
      PngImage png;
      png.LoadFromMemory(image);
      EXPECT_EQ(png.Width(), size);
      EXPECT_EQ(png.Height(), size);
      EXPECT_EQ(png.ColorType(), PngColorType::kRgbAlpha);
      for (int y = 0; y < size; ++y) alphas.insert(alphas.end(), png.AlphaScanline(y), png.AlphaScanline(y) + size);
    } else {
      ASSERT_GE(image.size(), 40u);
      EXPECT_EQ(Le(image, 0, 4), 40u) << "BITMAPINFOHEADER";
      EXPECT_EQ(Le(image, 4, 4), static_cast<std::uint32_t>(size));
      EXPECT_EQ(Le(image, 8, 4), static_cast<std::uint32_t>(2 * size)) << "colour and mask heights";
      EXPECT_EQ(Le(image, 14, 2), 32u);
      const std::size_t maskRow = static_cast<std::size_t>((size + 31) / 32 * 4);
      ASSERT_EQ(image.size(), 40 + static_cast<std::size_t>(size * size * 4) + maskRow * size);
      for (int p = 0; p < size * size; ++p) alphas.push_back(image[40 + 4 * static_cast<std::size_t>(p) + 3]);
    }
    // A drawing on a clear ground, not a blank or a filled square.
    const long opaque = std::count(alphas.begin(), alphas.end(), 255);
    const long clear = std::count(alphas.begin(), alphas.end(), 0);
    EXPECT_GT(opaque, size * size / 5);
    EXPECT_GT(clear, size * size / 5);
  }
}

}  // namespace
}  // namespace pinewick::testing
