/*
 * Runs the PNG decoder over two folders of sample files and checks what comes out. Files of the
 * suite folder are split by the first letter of their name: those starting with x must be refused
 * with an error, the others must decode and, in builds with the libpng oracle, agree with libpng
 * on header fields and pixels. Files of the crashers folder may go either way, as long as a
 * refusal is an Error and an accepted picture has consistent sizes. The parameter lists come from
 * the folders themselves, so a file added there becomes a test without a change here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "imaging/png/png_image.h"
#include "png/png_test_data.h"

#if PINEWICK_HAVE_LIBPNG_ORACLE
#include "png/libpng_oracle.h"
#endif

namespace pinewick {
namespace {

using png_test::FileName;
using png_test::PngFilesIn;
using png_test::ReadFileBytes;

// The folder is stripped first, so an x elsewhere in the path does not count: ".../xcsn0g01.png"
// is corrupt, ".../basn0g01.png" is not.
bool IsCorrupt(const std::string& path) { return FileName(path)[0] == 'x'; }

std::vector<std::string> SuiteFiles(bool corrupt) {
  std::vector<std::string> files;
  for (const std::string& path : PngFilesIn(png_test::PngSuiteDir())) {
    if (IsCorrupt(path) == corrupt) files.push_back(path);
  }
  return files;
}

std::string NameOf(const ::testing::TestParamInfo<std::string>& p) { return png_test::TestNameOf(p.param); }

// Guards the parameterised tests below against an empty or moved folder.
TEST(PngSuiteTest, FoldersHoldTheTestFiles) {
  // PngFilesIn gives an empty list for a folder it cannot open, so only exact counts show that
  // files are gone. Adding or removing a sample means changing its number here.
  EXPECT_EQ(SuiteFiles(true).size(), 14u);
  EXPECT_EQ(SuiteFiles(false).size(), 161u);
  EXPECT_EQ(PngFilesIn(png_test::CrashersDir()).size(), 32u);
}

class PngSuiteValidTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteValidTest, Decodes) {
  const std::vector<std::uint8_t> file = ReadFileBytes(GetParam());
  PngImage image;
  ASSERT_NO_THROW(image.LoadFromMemory(file));
  const auto pixels = static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height());
  // The pixel loop below indexes Rgba() up to this size, hence an assertion that stops the test.
  ASSERT_EQ(image.Rgba().size(), pixels * 4);
  // Only colour types with their own alpha channel have alpha rows; a palette or RGB picture must
  // give nullptr even if transparency shows in its RGBA.
  const bool alphaChannel = image.ColorType() == PngColorType::kGreyAlpha || image.ColorType() == PngColorType::kRgbAlpha;
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* alpha = image.AlphaScanline(y);
    ASSERT_EQ(alpha != nullptr, alphaChannel) << "row " << y;
    for (int x = 0; alpha != nullptr && x < image.Width(); ++x) {
      // In a picture 32 wide, pixel 3 of row 2 is i = 67, with its alpha at RGBA byte 271.
      const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.Width()) + static_cast<std::size_t>(x));
      ASSERT_EQ(alpha[x], image.Rgba()[i * 4 + 3]) << "pixel " << x << ", " << y;
    }
  }
#if PINEWICK_HAVE_LIBPNG_ORACLE
  png_test::LibpngImage reference;
  std::string error;
  ASSERT_TRUE(png_test::DecodeWithLibpng(file, reference, error)) << error;
  EXPECT_EQ(image.Width(), reference.width);
  EXPECT_EQ(image.Height(), reference.height);
  EXPECT_EQ(image.BitDepth(), reference.bitDepth);
  EXPECT_EQ(static_cast<int>(image.ColorType()), reference.colorType);
  EXPECT_EQ(image.Interlaced(), reference.interlaced);
  // EXPECT_TRUE on == keeps a mismatch to this one message instead of dumping both buffers.
  EXPECT_TRUE(png_test::RgbaOf(image) == reference.rgba) << "RGBA differs from libpng's";
#endif
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteValidTest, ::testing::ValuesIn(SuiteFiles(false)), NameOf);

class PngSuiteCorruptTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PngSuiteCorruptTest, IsRejectedNamingTheFile) {
  PngImage image;
  try {
    // Loaded by path, not from memory, because the error has to contain that path.
    image.LoadFromFile(GetParam());
    FAIL() << "loaded a " << image.Width() << " x " << image.Height() << " image";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(image.Rgba().empty());
}

INSTANTIATE_TEST_SUITE_P(PngSuite, PngSuiteCorruptTest, ::testing::ValuesIn(SuiteFiles(true)), NameOf);

// The interlaced files hold the same pictures as their plain twins.
TEST(PngSuiteTest, InterlacedFilesMatchTheirPlainTwins) {
  int pairs = 0;
  for (const std::string& path : SuiteFiles(false)) {
    const std::string name = FileName(path);
    // rfind from position 0 can match only at the start, so this is a prefix test.
    if (name.rfind("basi", 0) != 0) continue;
    SCOPED_TRACE(name);
    PngImage interlaced, plain;
    interlaced.LoadFromFile(path);
    // Swaps the four-letter prefix: "basi0g01.png" is compared with "basn0g01.png".
    plain.LoadFromFile(png_test::PngSuiteDir() + "/basn" + name.substr(4));
    EXPECT_TRUE(interlaced.Interlaced());
    EXPECT_FALSE(plain.Interlaced());
    EXPECT_TRUE(png_test::RgbaOf(interlaced) == png_test::RgbaOf(plain));
    ++pairs;
  }
  // Without the count, a loop that skipped every file would pass.
  EXPECT_EQ(pairs, 15);
}

class PngCrasherTest : public ::testing::TestWithParam<std::string> {};

TEST_P(PngCrasherTest, EndsInAnErrorOrAnImage) {
  const std::vector<std::uint8_t> file = ReadFileBytes(GetParam());
  PngImage image;
  bool loaded = false;
  try {
    image.LoadFromMemory(file);
    loaded = true;
  } catch (const Error& e) {
    // A message of ten characters or fewer counts as saying too little. An exception of another
    // type is not caught here and fails the test.
    EXPECT_GT(std::string(e.what()).size(), 10u) << e.what();
  }
  if (loaded) {
    ASSERT_GT(image.Width(), 0);
    ASSERT_GT(image.Height(), 0);
    EXPECT_EQ(image.Rgba().size(),
              static_cast<std::size_t>(image.Width()) * static_cast<std::size_t>(image.Height()) * 4);
#if PINEWICK_HAVE_LIBPNG_ORACLE
    // Where libpng reads the file too, it reads the same pixels.
    png_test::LibpngImage reference;
    std::string error;
    // A file libpng refuses is not compared: the two decoders may differ on what they accept.
    if (png_test::DecodeWithLibpng(file, reference, error)) {
      EXPECT_TRUE(png_test::RgbaOf(image) == reference.rgba);
    }
#endif
  }
}

INSTANTIATE_TEST_SUITE_P(PngCrashers, PngCrasherTest, ::testing::ValuesIn(PngFilesIn(png_test::CrashersDir())), NameOf);

}  // namespace
}  // namespace pinewick
