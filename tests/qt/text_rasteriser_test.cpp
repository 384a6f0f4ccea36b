/*
 * Checks how text is measured and painted: which face stands in for the designed one, how sizes
 * follow the pixels per inch, and which bytes of a surface painting may touch. Measuring and
 * painting take the same Font value, so the extent measured for a string bounds the pixels later
 * painted for it. The fixture keeps a Qt application alive around the rasteriser.
 */
#include <gtest/gtest.h>

#include "imaging/surface.h"
#include "platform/qt/text_rasteriser.h"
#include "qt/qt_application.h"

namespace pinewick::qt {
namespace {

class QtTextTest : public ::testing::Test {
 protected:
  testing::TestApplication application_;
  QtTextRasteriser text_{PINEWICK_CAPTION_FONT};
};

TEST_F(QtTextTest, TheBundledFaceStandsInForTheDesignedOne) {
  ASSERT_TRUE(text_.BundledFaceLoaded());
  EXPECT_EQ(text_.FaceToUse("DS-Digital"), kBundledFace);
  // The designed face is recognised in any case; other names, as below, pass through unchanged.
  EXPECT_EQ(text_.FaceToUse("ds-digital"), kBundledFace);
  EXPECT_EQ(text_.FaceToUse("DejaVu Sans"), "DejaVu Sans");
  EXPECT_TRUE(text_.FontToDraw({"DS-Digital", 12, 0, kBlack, 96}).bold()) << "only the bold weight ships";
  // A font file that cannot be loaded is reported by BundledFaceLoaded, not thrown from the
  // constructor.
  QtTextRasteriser none("/nonexistent/font.ttf");
  EXPECT_FALSE(none.BundledFaceLoaded());
}

TEST_F(QtTextTest, TextGrowsWithThePixelsPerInch) {
  const TextExtent at96 = text_.MeasureText({"DS-Digital", 15, 0, kBlack, 96}, "12 DAYS, 05:07:09");
  const TextExtent at192 = text_.MeasureText({"DS-Digital", 15, 0, kBlack, 192}, "12 DAYS, 05:07:09");
  // 15 points at 72 to the inch are 15 * 96 / 72 = 20 pixels.
  EXPECT_EQ(text_.FontToDraw({"DS-Digital", 15, 0, kBlack, 96}).pixelSize(), 20);
  ASSERT_GT(at96.width, 0);
  EXPECT_NEAR(at192.width, 2 * at96.width, 4);
  EXPECT_NEAR(at192.height, 2 * at96.height, 2);
  EXPECT_EQ(text_.MeasureText({"DS-Digital", 15, 0, kBlack, 96}, "").width, 0);
}

TEST_F(QtTextTest, PaintingChangesColourBytesInsideTheTextCellAndNoAlpha) {
  const Font font{"DS-Digital", 15, 0, kBlack, 96};
  const TextExtent extent = text_.MeasureText(font, "88");
  Surface surface(extent.width + 20, extent.height + 20);
  for (int y = 0; y < surface.Height(); ++y) {
    // Every pixel starts with a known alpha, x + y cut to a byte, so that any write to alpha shows
    // up below.
    for (int x = 0; x < surface.Width(); ++x) surface.PixelAt(x, y)[kAlpha] = static_cast<std::uint8_t>(x + y);
  }
  text_.PaintText(surface, font, MakeColor(255, 0, 0), 10, 10, "88");
  int lit = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const std::uint8_t* p = surface.PixelAt(x, y);
      ASSERT_EQ(p[kAlpha], static_cast<std::uint8_t>(x + y));
      ASSERT_EQ(p[kGreen], 0) << "greyscale coverage only: no other channel lit";
      ASSERT_EQ(p[kBlue], 0);
      if (p[kRed] == 0) continue;
      ++lit;
      // The cell starts at the 10, 10 where the text was placed; two columns are allowed on the
      // right for edges that spill over the measured width.
      ASSERT_TRUE(x >= 10 && x < 10 + extent.width + 2 && y >= 10 && y < 10 + extent.height) << x << "," << y;
    }
  }
  EXPECT_GT(lit, 40) << "two lit eights";
}

}  // namespace
}  // namespace pinewick::qt
