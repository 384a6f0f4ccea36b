/*
 * Table tests for picking a picture file by screen density, for scaling lengths and pixel
 * positions, and for telling a density's drawing from a skin by its name. Density 96 is the base,
 * so a scale is the density divided by 96. The cases pin down the rounding, the lower limit and
 * the suffixes.
 */
#include "app/scaled_pictures.h"

#include <gtest/gtest.h>

#include <vector>

namespace pinewick {
namespace {

TEST(ScaledPictures, ChoosesTheFileForADensity) {
  struct Case {
    int pixelsPerInch;
    std::vector<int> available;
    PictureChoice expected;
  };
  const std::vector<int> all{96, 120, 144, 192};
  // An exact file is used as it is; otherwise the next denser one is reduced, and the densest is
  // enlarged when none is denser. The last row is unsorted, so the choice must not depend on the
  // order of the list.
  const Case cases[] = {
      {96, all, {96, Resampling::kNone}},
      {120, all, {120, Resampling::kNone}},
      {144, all, {144, Resampling::kNone}},
      {192, all, {192, Resampling::kNone}},
      // 75% of 144: reduced from the next denser drawing, not enlarged from 96.
      {108, all, {120, Resampling::kReduce}},
      {72, all, {96, Resampling::kReduce}},
      {168, all, {192, Resampling::kReduce}},
      // 125% of 192: nothing denser, so the densest is enlarged.
      {240, all, {192, Resampling::kEnlarge}},
      {384, all, {192, Resampling::kEnlarge}},
      {144, {96}, {96, Resampling::kEnlarge}},
      {72, {96}, {96, Resampling::kReduce}},
      {144, {96, 192}, {192, Resampling::kReduce}},
      {144, {96, 120}, {120, Resampling::kEnlarge}},
      {120, {192, 96, 144}, {144, Resampling::kReduce}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pixelsPerInch << " ppi of " << c.available.size() << " files");
    EXPECT_EQ(ChoosePicture(c.pixelsPerInch, c.available), c.expected);
  }
}

TEST(ScaledPictures, LengthsAndPixelsAtADensity) {
  struct Case {
    int base;
    int pixelsPerInch;
    int length;  // ScaledLength
    int pixel;   // ScaledPixel
  };
  // Lengths round to the nearest and stay at 1 or more, even for 0 and -3. Pixels match the scaled
  // centre rounded down: 200 at 192 is length 400 but pixel 200.5 * 2 = 401.
  const Case cases[] = {
      {200, 96, 200, 200},  {200, 120, 250, 250}, {300, 144, 450, 450}, {200, 192, 400, 401},
      {21, 120, 26, 26},    {21, 144, 32, 32},    {21, 192, 42, 43},    {300, 108, 338, 338},
      {0, 144, 1, 0},       {1, 192, 2, 3},       {7, 72, 5, 5},        {-3, 192, 1, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.base << " at " << c.pixelsPerInch);
    EXPECT_EQ(ScaledLength(c.base, c.pixelsPerInch), c.length);
    EXPECT_EQ(ScaledPixel(c.base, c.pixelsPerInch), c.pixel);
  }
  // What a drawing for a density says about its size at 96.
  EXPECT_EQ(BaseLength(250, 120), 200);
  EXPECT_EQ(BaseLength(26, 120), 21);
  EXPECT_EQ(BaseLength(32, 144), 21);
  EXPECT_EQ(BaseLength(42, 192), 21);
  EXPECT_EQ(BaseLength(1, 192), 1);
}

TEST(ScaledPictures, ADensitysDrawingIsNoSkinOfItsOwn) {
  struct Case {
    const char* name;
    bool scaled;
  };
  // The suffix counts in either case, but only at the very end and with a name before it.
  const Case cases[] = {
      {"snow@2x", true},  {"snow@1.5x", true}, {"Snow@1.25X", true}, {"snow", false},     {"@2x", false},
      {"snow@3x", false}, {"snow@2x.old", false}, {"snow2x", false}, {"a@1.5x", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsScaledDrawingName(c.name), c.scaled) << c.name;
  EXPECT_EQ(PictureFileName("snow", kPictureScales[3], ".png"), "snow@2x.png");
  EXPECT_EQ(PictureFileName("snow", kPictureScales[0], ".png"), "snow.png");
}

}  // namespace
}  // namespace pinewick
