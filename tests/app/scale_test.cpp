#include <optional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/scaled_pictures.h"
#include "app/widget_layout.h"
#include "imaging/AlphaBitmap.h"

namespace pinewick::testing {
namespace {

// Each drawing of "snow" in a colour of its own, so a picture tells which file it came from.
constexpr Rgba kBaseColour{240, 250, 255, 255};
constexpr Rgba k125Colour{10, 200, 30, 255};
constexpr Rgba k150Colour{200, 40, 60, 255};
constexpr Rgba k200Colour{20, 40, 220, 255};

Bgra Shown(const Rgba& c) { return {c[2], c[1], c[0], c[3]}; }

platform::Point CentreOf(const platform::Rect& r) {
  return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

class AppScale : public AppTest {
 protected:
  void AddDrawing(const char* suffix, int width, int height, Rgba colour) {
    os.AddSkin(std::string("snow") + suffix, MakeOpaquePng(width, height, colour));
  }
  void StoreSetting(const std::string& name, const std::string& text) {
    os.Registry().SetString(kSettingsKey, "FormVersion", "0");
    os.Registry().SetString(kSettingsKey, name, text);
  }
  // The skin's part of the shown picture is `width` x `height` of one colour,
  // with nothing of it beside or above.
  ::testing::AssertionResult SkinShownAs(int width, int height, const Rgba& colour) {
    const Surface& frame = os.Window().LastFrame().picture;
    if (frame.Width() < width || frame.Height() < height) {
      return ::testing::AssertionFailure() << "a picture of " << frame.Width() << " x " << frame.Height();
    }
    const int left = SkinLeft(frame.Width(), width);
    const auto inSkin = RegionIs(frame, {left, 0, left + width, height}, [&](int, int) { return Shown(colour); });
    if (!inSkin) return inSkin;
    // Beside the skin, above the caption, the picture is clear.
    if (left > 0 && PixelOf(frame, left - 1, 0) != Bgra{}) return ::testing::AssertionFailure() << "left of the skin";
    if (left + width < frame.Width() && PixelOf(frame, left + width, 0) != Bgra{}) {
      return ::testing::AssertionFailure() << "right of the skin";
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(AppScale, EachDensityShowsItsOwnDrawingOrTheBestOneResampled) {
  struct Case {
    int pixelsPerInch;
    const char* size;  // stored "SizePercent"; null for none
    bool with150;      // whether "snow@1.5x.png" is there
    int width;
    int height;
    Rgba colour;
  };
  const Case cases[] = {
      {96, nullptr, true, 200, 300, kBaseColour},
      {120, nullptr, true, 250, 375, k125Colour},
      {144, nullptr, true, 300, 450, k150Colour},
      {192, nullptr, true, 400, 600, k200Colour},
      // No drawing for 144: the 2x one, reduced.
      {144, nullptr, false, 300, 450, k200Colour},
      // 75% of 144 is 108: the 1.25x drawing reduced.
      {144, "75", true, 225, 338, k125Colour},
      // 125% of 192 is 240: beyond every drawing, the densest enlarged.
      {192, "125", true, 500, 750, k200Colour},
      {96, "150", true, 300, 450, k150Colour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pixelsPerInch << " ppi, size " << (c.size ? c.size : "none"));
    if (Started()) Stop();
    os.Registry().DeleteKey(kSettingsKey);
    AddDrawing("@1.25x", 250, 375, k125Colour);
    if (c.with150) {
      AddDrawing("@1.5x", 300, 450, k150Colour);
    } else {
      os.Files().Remove(os.Files().ExecutableFolder() + "skins\\snow@1.5x.png");
    }
    AddDrawing("@2x", 400, 600, k200Colour);
    if (c.size) StoreSetting("SizePercent", c.size);
    os.Window().SetPixelsPerInch(c.pixelsPerInch);
    Start();
    EXPECT_TRUE(SkinShownAs(c.width, c.height, c.colour));
    EXPECT_TRUE(MessageTexts().empty());
  }
}

TEST_F(AppScale, TheMenuListsOneSkinForAllItsDrawings) {
  AddDrawing("@1.5x", 300, 450, k150Colour);
  AddDrawing("@2x", 400, 600, k200Colour);
  Start();
  W().PopupMenu1Popup();
  std::vector<std::string> skins;
  for (int i = 0; i < W().Skins1->Count(); ++i) skins.push_back(W().Skins1->Item(i).caption);
  EXPECT_EQ(skins, (std::vector<std::string>{"snow", "white", "-", "Edit skin font..."}));
}

TEST_F(AppScale, TheCaptionIsDrawnAtTheDensity) {
  for (const int pixelsPerInch : {96, 144, 192}) {
    SCOPED_TRACE(pixelsPerInch);
    os.Window().SetPixelsPerInch(pixelsPerInch);
    if (Started()) {
      Restart();
    } else {
      Start();
    }
    const Surface& frame = os.Window().LastFrame().picture;
    Font font = W().Font();
    font.pixelsPerInch = pixelsPerInch;
    const Surface sprite = RenderCaptionSprite(os.Text(), W().sCountdownText, font, true, kBlack);
    const int skinHeight = ScaledLength(300, pixelsPerInch);
    ASSERT_EQ(frame.Height(), skinHeight + sprite.Height());
    // The font's own size in points is what the settings keep.
    EXPECT_EQ(W().Font().size, 15);
    const WidgetLayout layout =
        ComputeWidgetLayout(ScaledLength(200, pixelsPerInch), skinHeight, os.Text().MeasureText(font, "0").width,
                            static_cast<int>(W().sCountdownText.size()), sprite.Width(), sprite.Height());
    ASSERT_EQ(frame.Width(), layout.width);
    const int left = layout.captionX;
    EXPECT_TRUE(RegionIs(frame, {left, skinHeight, left + sprite.Width(), frame.Height()},
                         [&](int x, int y) { return PixelOf(sprite, x - left, y - skinHeight); }));
  }
}

TEST_F(AppScale, ASizeFromTheMenuKeepsTheCentreAndIsStored) {
  Start();
  const platform::Point centre = CentreOf(os.Window().Bounds());
  ChooseFromTrayMenu({"Settings", "Size", "200%"});
  EXPECT_TRUE(SkinShownAs(400, 600, kBaseColour));
  const platform::Point after = CentreOf(os.Window().Bounds());
  EXPECT_LE(std::abs(after.x - centre.x), 1);
  EXPECT_LE(std::abs(after.y - centre.y), 1);
  EXPECT_TRUE(W().Size1->FindByName("Size200")->Checked());

  os.Tray().LeftClick();  // hide: a save
  EXPECT_EQ(RegistryText("SizePercent"), "200");
  Restart();
  EXPECT_TRUE(SkinShownAs(400, 600, kBaseColour));
  EXPECT_TRUE(W().Size1->FindByName("Size200")->Checked());
  EXPECT_FALSE(W().Size1->FindByName("Size100")->Checked());

  ChooseFromTrayMenu({"Settings", "Size", "75%"});
  EXPECT_TRUE(SkinShownAs(150, 225, kBaseColour));
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AppScale, AStoredSizeNotInTheMenuIsReportedAndTheWidgetStaysAtItsSize) {
  struct Case {
    const char* stored;
    bool reported;
  };
  // Text that is no number reads as missing, as every number value does.
  const Case cases[] = {{"300", true}, {"0", true}, {"-75", true}, {"2000000000", true}, {"big", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    if (Started()) Stop();
    os.Registry().DeleteKey(kSettingsKey);
    StoreSetting("SizePercent", c.stored);
    const std::size_t before = MessageTexts().size();
    Start();
    EXPECT_TRUE(SkinShownAs(200, 300, kBaseColour));
    std::vector<std::string> messages = MessageTexts();
    messages.erase(messages.begin(), messages.begin() + static_cast<std::ptrdiff_t>(before));
    if (c.reported) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find("SizePercent"), std::string::npos) << messages[0];
    } else {
      EXPECT_TRUE(messages.empty());
    }
    EXPECT_TRUE(W().Size1->FindByName("Size100")->Checked());
    os.Tray().LeftClick();
    EXPECT_EQ(RegistryText("SizePercent"), "100");
  }
}

TEST_F(AppScale, ANewDensityRedrawsCentredWhereTheSystemSuggests) {
  Start();
  os.Window().ChangeDpi(192, {100, 100, 500, 740});
  EXPECT_TRUE(SkinShownAs(400, 600, kBaseColour));
  const platform::Point centre = CentreOf(os.Window().Bounds());
  EXPECT_LE(std::abs(centre.x - 300), 1);
  EXPECT_LE(std::abs(centre.y - 420), 1);

  // Back on a 96 monitor by a display change the system sent nothing else for.
  os.Window().SetPixelsPerInch(96);
  os.Window().DisplaysChanged();
  EXPECT_TRUE(SkinShownAs(200, 300, kBaseColour));
  EXPECT_TRUE(MessageTexts().empty());
}

// Stars are placed at 100% and drawn where that place lands at the density,
// and only where the skin is opaque there.
TEST_F(AppScale, StarsKeepTheirPlacesOnThePictureAtEveryDensity) {
  // Opaque only in the left half, so that half the places are refused.
  os.AddSkin("snow", MakeRgbaPng(200, 300, [](int x, int) {
               return x < 100 ? kBaseColour : Rgba{0, 0, 0, 0};
             }));
  std::optional<StarSlots> at96;
  for (const int pixelsPerInch : {96, 192}) {
    SCOPED_TRACE(pixelsPerInch);
    os.Window().SetPixelsPerInch(pixelsPerInch);
    os.Clock().SetSeed(7);
    if (Started()) {
      Restart();
    } else {
      Start();
    }
    Advance(1100);
    if (!at96) {
      at96 = W().Stars;
    } else {
      EXPECT_EQ(W().Stars, *at96);
    }
    const Surface& frame = os.Window().LastFrame().picture;
    int drawn = 0;
    for (const TStarSlot& s : W().Stars) {
      const int x = ScaledPixel(s.X, pixelsPerInch);
      const int y = ScaledPixel(s.Y, pixelsPerInch);
      const Bgra pixel = PixelOf(frame, x, y);
      if (s.X >= 100 || s.Brightness < 20) {
        // Nothing lands on a clear part (the caption lies below the skin).
        if (s.X >= 100 && y < ScaledLength(300, pixelsPerInch)) {
          EXPECT_EQ(pixel, Bgra{}) << s.X << "," << s.Y;
        }
        continue;
      }
      // The star's centre is less blue than the skin.
      EXPECT_LT(pixel[0], Shown(kBaseColour)[0]) << s.X << "," << s.Y;
      ++drawn;
    }
    EXPECT_GT(drawn, 0);
  }
}

}  // namespace
}  // namespace pinewick::testing
