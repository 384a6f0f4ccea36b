/*
 * Checks where the skin and the caption land in the picture the program presents, and when a new
 * picture is presented. The layout is first tested alone as a table of numbers; the other tests
 * start the program on a simulated system, move its clock and compare the last frame pixel by
 * pixel with an expected sprite. Stored settings go in before Start, and an Advance of 220 ms then
 * brings the next refresh tick, at which several of the changes first show. The later tests cover
 * a failing presentation, the countdown text, and a skin that must keep its screen column while
 * the picture around it changes width.
 */
#include <optional>
#include <string>

#include "app/app_fixture.h"
#include "app/widget_layout.h"
#include "imaging/AlphaBitmap.h"

namespace pinewick::testing {
namespace {

// Channels are in blue, green, red, alpha order, so index 3 of a pixel is its alpha.
constexpr Bgra kClear{0, 0, 0, 0};
// The fixture's "snow": red 240, green 250, blue 255, opaque.
constexpr Bgra kSnow{255, 250, 240, 255};
constexpr int kSnowWidth = 200;
constexpr int kSnowHeight = 300;

// ---------------------------------------------------------------- the layout as a table

struct LayoutCase {
  const char* what;
  int skinWidth;
  int skinHeight;
  // Width of "0" in the caption's font. The estimate E is this times the text length less two.
  int zeroWidth;
  int textLength;
  int spriteWidth;
  int spriteHeight;
  int width;
  int height;
  // Left columns inside the picture, not on the screen.
  int skinX;
  int captionX;
};

class AppDrawingLayout : public ::testing::TestWithParam<LayoutCase> {};

// The slot is the larger of E and the sprite's width, and the picture is the larger of slot and
// skin. Both parts are then centred on one column, half the picture's width but at least 5, with
// each half width cut to a whole number.
TEST_P(AppDrawingLayout, PlacesSkinAndCaptionInASlotAsWideAsEstimateOrSprite) {
  const LayoutCase& c = GetParam();
  const WidgetLayout layout =
      ComputeWidgetLayout(c.skinWidth, c.skinHeight, c.zeroWidth, c.textLength, c.spriteWidth, c.spriteHeight);
  EXPECT_EQ(layout.width, c.width);
  EXPECT_EQ(layout.height, c.height);
  EXPECT_EQ(layout.skinX, c.skinX);
  EXPECT_EQ(layout.captionX, c.captionX);
  EXPECT_EQ(layout.captionY, c.skinHeight);
  // SkinLeft knows only the two widths, yet must give the same column as the full layout.
  EXPECT_EQ(SkinLeft(layout.width, c.skinWidth), c.skinX);
}

// The first case in numbers: E is 180 and the sprite 170, so the slot is 180 and the skin's 200
// sets the width. The centre is 100, which puts the skin at 100 - 100 = 0 and the caption at 100 -
// 90 = 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppDrawingLayout,
    ::testing::Values(
        // E = 12 x 15 = 180.
        LayoutCase{"SkinWiderThanEstimate", 200, 300, 12, 17, 170, 24, 200, 324, 0, 10},
        LayoutCase{"EstimateWiderThanSkin", 150, 300, 12, 17, 180, 24, 180, 324, 15, 0},
        // Characters wider than "0": the sprite sets the slot.
        LayoutCase{"SpriteWiderThanEstimateAndSkin", 200, 300, 12, 17, 231, 24, 231, 324, 15, 0},
        LayoutCase{"SpriteWiderThanEstimateOnly", 200, 300, 12, 17, 190, 24, 200, 324, 0, 5},
        // Surface 4 wide: the centre stays at 5, so the skin starts at 3.
        LayoutCase{"CentreNeverBelowFive", 4, 4, 0, 17, 0, 10, 4, 14, 3, 5},
        LayoutCase{"CentreFiveOnNineColumns", 9, 2, 0, 17, 0, 10, 9, 12, 1, 5},
        LayoutCase{"OddSkinWidthTruncates", 201, 50, 10, 17, 140, 22, 201, 72, 0, 25},
        // E = 195: cx = 97, E / 2 = 97.
        LayoutCase{"OddEstimateTruncates", 100, 40, 13, 17, 190, 22, 195, 62, 47, 0},
        LayoutCase{"NoSkinCaptionAlone", 0, 0, 10, 16, 133, 22, 140, 22, 70, 0},
        // E = -13 for a one-character text: the sprite's 9 columns are the slot.
        LayoutCase{"OneCharacterTextTakesTheSprite", 30, 10, 13, 1, 9, 22, 30, 32, 0, 11}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

// ---------------------------------------------------------------- helpers on presented frames

// The test font that makes "0" exactly `zero` pixels wide, at the designed 15 points.
std::string ZeroFont(int zero) { return "Pixel zero=" + std::to_string(zero); }

class AppDrawing : public AppTest {
 protected:
  // Call it before Start, so that the program finds the value when it loads its settings.
  void StoreSetting(const std::string& name, const std::string& text) {
    os.Registry().SetString(kSettingsKey, name, text);
  }
  // Stars are drawn over the skin and change its pixels, so a test that compares skin pixels
  // exactly switches them off first.
  void StoreStarsOff() { StoreSetting("ShowRandomStars1_Checked", "False"); }

  // Returns a reference to the latest frame's picture. Copy it into a Surface if it is to be
  // compared with a later frame.
  const Surface& Frame() { return os.Window().LastFrame().picture; }

  // The caption as the window's font and shadow state render `text`.
  Surface Sprite(const std::string& text, bool shadow) {
    // Uses the window's current font, so call it after Start and after any font change. The sprite
    // is the expected picture itself, which leaves the tests to check placement rather than letter
    // shapes.
    return RenderCaptionSprite(os.Text(), text, W().Font(), shadow, kBlack);
  }
  // The sprite is two rows taller than the font's cell, whatever the text is.
  static int SpriteHeight(const Font& font) { return TestTextRasteriser::CellHeight(font) + 2; }

  // Rows from skinHeight down hold the sprite at captionX and nothing else.
  ::testing::AssertionResult CaptionStripIs(const Surface& frame, int skinHeight, const Surface& sprite,
                                            int captionX) {
    // The region runs to the frame's right and bottom edges, so stray pixels beside or below the
    // sprite fail the check too.
    return RegionIs(frame, {0, skinHeight, frame.Width(), frame.Height()}, [&](int x, int y) {
      const int sx = x - captionX;
      const int sy = y - skinHeight;
      // There is no test for a negative sy because the region starts at skinHeight.
      if (sx < 0 || sx >= sprite.Width() || sy >= sprite.Height()) return kClear;
      return PixelOf(sprite, sx, sy);
    });
  }

  // Where the caption goes for this frame, worked out from the font's "0"
  // and the text's length.
  int CaptionX(const Surface& frame, const std::string& text, const Surface& sprite) {
    // Repeats the layout's arithmetic here instead of calling ComputeWidgetLayout, so that the two
    // check each other. With "0" 12 wide, 17 characters, a frame of 200 and a sprite of at most
    // 180 columns, it gives 100 - 180 / 2 = 10.
    const int zero = os.Text().MeasureText(W().Font(), "0").width;
    // The cast comes before the subtraction: a text shorter than two characters then gives a
    // negative estimate, which the sprite's width beats, and not a huge unsigned number.
    const int estimate = zero * (static_cast<int>(text.size()) - 2);
    const int slot = sprite.Width() > estimate ? sprite.Width() : estimate;
    const int centre = frame.Width() / 2 < 5 ? 5 : frame.Width() / 2;
    return centre - slot / 2;
  }
};

// The right and bottom edges are outside the area, and an empty area gives false. Tests use it to
// make sure that a picture they compare is not blank.
bool AnyAlpha(const Surface& picture, platform::Rect area) {
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      if (PixelOf(picture, x, y)[3] != 0) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- the worked examples, presented

struct WorkedCase {
  const char* skin;
  int skinWidth;
  int frameWidth;
  int skinX;
  int captionX;
};

class AppDrawingWorked : public AppDrawing, public ::testing::WithParamInterface<WorkedCase> {};

TEST_P(AppDrawingWorked, PresentsSkinAndCaptionWhereTheLayoutPutsThem) {
  const WorkedCase& c = GetParam();
  // Red 240, green 250, blue 255 is the colour of kSnow, so one pixel check serves both skins. The
  // skin is added in both cases, though only one selects it.
  os.AddSkin("narrow", MakeOpaquePng(150, kSnowHeight, {240, 250, 255, 255}));
  StoreSetting("sSkinName", c.skin);
  StoreSetting("FontName", ZeroFont(12));
  StoreSetting("FontSize", "15");
  StoreStarsOff();
  // The first tick falls on 12 days, 5:07:09 before Christmas.
  os.Clock().SetNow({2026, 12, 12, 18, 52, 50, 780});
  // The clock stands at 18:52:50.780, and 220 ms later the tick falls on 18:52:51.000 exactly.
  // From there 5:07:09 are left to midnight and 12 more days to the 25th.
  Start();
  Advance(220);

  ASSERT_EQ(W().sCountdownText, "12 days, 05:07:09");
  ASSERT_EQ(W().Font().name, ZeroFont(12));
  const int spriteHeight = SpriteHeight(W().Font());
  const Surface sprite = Sprite("12 days, 05:07:09", true);
  ASSERT_EQ(sprite.Height(), spriteHeight);
  // Two blank pictures would match each other, so the expected sprite must have something drawn in
  // it.
  ASSERT_TRUE(AnyAlpha(sprite, {0, 0, sprite.Width(), sprite.Height()}));

  const PresentedFrame& frame = os.Window().LastFrame();
  // The window's corner is the same in both cases, although the frames are 200 and 180 wide.
  EXPECT_EQ(frame.topLeft, (platform::Point{366, 211}));
  ASSERT_EQ(frame.picture.Width(), c.frameWidth);
  ASSERT_EQ(frame.picture.Height(), kSnowHeight + spriteHeight);
  // Columns beside a skin narrower than the frame must stay fully transparent. For "narrow" these
  // are 0 to 14 and 165 to 179.
  EXPECT_TRUE(RegionIs(frame.picture, {0, 0, c.frameWidth, kSnowHeight}, [&](int x, int) {
    return x >= c.skinX && x < c.skinX + c.skinWidth ? kSnow : kClear;
  }));
  EXPECT_TRUE(CaptionStripIs(frame.picture, kSnowHeight, sprite, c.captionX));
}

// Both use E = 12 x 15 = 180. With "snow" the centre is 100 and the caption starts at 100 - 90 =
// 10; with "narrow" the slot sets the width, the centre is 90 and the skin starts at 90 - 75 = 15.
INSTANTIATE_TEST_SUITE_P(Examples, AppDrawingWorked,
                         ::testing::Values(WorkedCase{"snow", 200, 200, 0, 10}, WorkedCase{"narrow", 150, 180, 15, 0}),
                         [](const auto& tpi) { return std::string(tpi.param.skin); });

TEST_F(AppDrawing, ATinySkinIsCentredOverTheCaption) {
  // Column 0 red, the rest green; "0" without width makes the estimate 0, so
  // the sprite alone sets the width.
  os.AddSkin("dot", MakeRgbaPng(4, 2, [](int x, int) {
               // The single red column shows which edge of the skin is the left one, so a mirrored
               // or shifted skin is noticed.
               return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
             }));
  StoreSetting("sSkinName", "dot");
  StoreSetting("FontName", ZeroFont(0));
  StoreStarsOff();
  Start();
  Advance(220);

  const Surface& frame = Frame();
  const Surface sprite = Sprite(W().sCountdownText, true);
  ASSERT_EQ(frame.Width(), sprite.Width());
  ASSERT_EQ(frame.Height(), 2 + SpriteHeight(W().Font()));
  // Half the frame less half of the skin's four columns.
  const int skinX = sprite.Width() / 2 - 2;
  EXPECT_TRUE(RegionIs(frame, {0, 0, frame.Width(), 2}, [skinX](int x, int) {
    if (x == skinX) return Bgra{0, 0, 255, 255};
    return x > skinX && x < skinX + 4 ? Bgra{0, 255, 0, 255} : kClear;
  }));
  // The sprite is as wide as the frame, so it starts at column 0.
  EXPECT_TRUE(CaptionStripIs(frame, 2, sprite, 0));
}

// ---------------------------------------------------------------- the settings that shape the picture

TEST_F(AppDrawing, ShowDaysUncheckedKeepsTheCaptionsHeightAndTheEstimatesWidth) {
  // "0" 20 pixels wide: the estimate, not the skin, sets the width.
  StoreSetting("FontName", ZeroFont(20));
  StoreStarsOff();
  Start();
  Advance(220);
  const std::string text = W().sCountdownText;
  // A text of 16 characters gives 20 x 14 = 280, wider than the skin's 200.
  const int estimate = 20 * (static_cast<int>(text.size()) - 2);
  ASSERT_GT(estimate, kSnowWidth);
  // A copy, because it is compared with the frame after the change.
  const Surface before = Frame();
  ASSERT_EQ(before.Width(), estimate);
  // Shows that a caption was there to be removed; otherwise the empty strip below would prove
  // nothing.
  ASSERT_TRUE(AnyAlpha(before, {0, kSnowHeight, before.Width(), before.Height()}));

  const std::int64_t frames = os.Window().FrameCount();
  ChooseFromTrayMenu({"Settings", "Show Days Remaining"});
  EXPECT_FALSE(W().ShowDays1->Checked());
  EXPECT_EQ(os.Window().FrameCount(), frames) << "the change waits for the next tick";
  Advance(220);
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);

  const Surface& after = Frame();
  EXPECT_EQ(after.Width(), estimate);
  EXPECT_EQ(after.Height(), kSnowHeight + SpriteHeight(W().Font()));
  // The caption's rows stay in the picture but are empty, so its size does not change when the
  // days are hidden.
  EXPECT_TRUE(RegionIs(after, {0, kSnowHeight, after.Width(), after.Height()}, [](int, int) { return kClear; }));
  // The skin stays in the same columns too. This holds pixel by pixel only with the stars off.
  EXPECT_TRUE(RegionIs(after, {0, 0, after.Width(), kSnowHeight}, [&](int x, int y) { return PixelOf(before, x, y); }));
}

TEST_F(AppDrawing, DisplayShadowRedrawsAtOnce) {
  StoreStarsOff();
  Start();
  Advance(220);
  // 15 December 10:20:30.220, ten days before Christmas.
  ASSERT_EQ(W().sCountdownText, "9 days, 13:39:29");
  const std::string text = W().sCountdownText;

  const std::int64_t frames = os.Window().FrameCount();
  ChooseFromTrayMenu({"Settings", "Display Shadow"});
  EXPECT_FALSE(W().DisplayShadow1->Checked());
  // The clock has not moved since the click, so this frame comes from the menu choice and not from
  // a tick.
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);
  // The caption's column is worked out anew for each state, as it depends on the width of the
  // sprite rendered with or without the shadow.
  EXPECT_TRUE(CaptionStripIs(Frame(), kSnowHeight, Sprite(text, false), CaptionX(Frame(), text, Sprite(text, false))));

  ChooseFromTrayMenu({"Settings", "Display Shadow"});
  EXPECT_TRUE(W().DisplayShadow1->Checked());
  ASSERT_EQ(os.Window().FrameCount(), frames + 2);
  EXPECT_TRUE(CaptionStripIs(Frame(), kSnowHeight, Sprite(text, true), CaptionX(Frame(), text, Sprite(text, true))));
  // If both renderings were equal, the checks above could not tell the two states apart.
  EXPECT_NE(Sprite(text, false), Sprite(text, true));
}

TEST_F(AppDrawing, ShowStarsTakesEffectAtTheNextTick) {
  Start();
  Advance(220);
  const auto pureSkin = [](int, int) { return kSnow; };
  const platform::Rect skinArea{0, 0, kSnowWidth, kSnowHeight};
  // The stars were not switched off here, so they must show at first. Without this the check after
  // the first click would also pass if stars were never drawn.
  ASSERT_FALSE(RegionIs(Frame(), skinArea, pureSkin)) << "stars twinkle over the opaque skin";

  std::int64_t frames = os.Window().FrameCount();
  ChooseFromTrayMenu({"Settings", "Show Stars"});
  // Unlike the shadow, this choice presents no frame of its own.
  EXPECT_EQ(os.Window().FrameCount(), frames);
  Advance(220);
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);
  EXPECT_TRUE(RegionIs(Frame(), skinArea, pureSkin));

  frames = os.Window().FrameCount();
  ChooseFromTrayMenu({"Settings", "Show Stars"});
  EXPECT_EQ(os.Window().FrameCount(), frames);
  Advance(220);
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);
  EXPECT_FALSE(RegionIs(Frame(), skinArea, pureSkin));
}

TEST_F(AppDrawing, HiddenWindowPresentsNothingAndKeepsTheText) {
  Start();
  Advance(220);
  ChooseFromTrayMenu({"Show/Hide"});
  ASSERT_FALSE(os.Window().Visible());
  const std::int64_t frames = os.Window().FrameCount();
  const std::string text = W().sCountdownText;

  // Long enough for 22 refresh ticks.
  Advance(5000);
  EXPECT_EQ(os.Window().FrameCount(), frames);
  // No failures either: presenting was not even tried, rather than tried and refused.
  EXPECT_EQ(os.Window().FailedPresentCount(), 0);
  EXPECT_EQ(W().sCountdownText, text);

  // Showing restores the settings, which redraws with a new text at once.
  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_GT(os.Window().FrameCount(), frames);
  // Five seconds have passed on the clock, so a fresh text must differ from the one kept while
  // hidden.
  EXPECT_NE(W().sCountdownText, text);
}

TEST_F(AppDrawing, PresentationFailureOpensOneBoxWhileRedrawsGoOn) {
  Start();
  Advance(220);
  const std::int64_t frames = os.Window().FrameCount();

  // Neither start value can equal what is expected below, so the test fails if the callback never
  // runs.
  int failedInside = -1;
  std::int64_t framesInside = -1;
  bool nested = false;
  // Set before the failure, because the box opens inside the Advance that follows and the callback
  // runs while it is open.
  os.Dialogs().WhileOpen([&] {
    // The flag is never reset, so a further call, such as one for the second box below, leaves the
    // clock and the failure setting alone.
    if (nested) return;
    nested = true;
    Advance(440);  // two more failing redraws inside the box
    failedInside = os.Window().FailedPresentCount();
    // Presentation works again from here, so the next tick adds exactly one frame while the box is
    // still open.
    os.Window().FailPresent(std::nullopt);
    Advance(220);
    framesInside = os.Window().FrameCount();
  });
  os.Window().FailPresent(platform::Failure{5, "Access is denied.\r\n"});
  Advance(220);

  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  const ShownMessageBox& box = os.Dialogs().Boxes()[0];
  EXPECT_EQ(box.caption, "Pinewick");
  // The final full stop and the line break of the system's message are dropped.
  EXPECT_EQ(box.text, "Access is denied");
  EXPECT_EQ(box.icon, platform::BoxIcon::kNone);
  EXPECT_EQ(os.Dialogs().MaxDepth(), 1);
  // One failure opened the box and two more happened inside it, without opening another.
  EXPECT_EQ(failedInside, 3);
  EXPECT_EQ(framesInside, frames + 1);

  // Once the box is closed a new failure is reported again.
  os.Window().FailPresent(platform::Failure{87, "The parameter is incorrect.\r\n"});
  Advance(220);
  ASSERT_EQ(os.Dialogs().Boxes().size(), 2u);
  EXPECT_EQ(os.Dialogs().Boxes()[1].text, "The parameter is incorrect");
}

// ---------------------------------------------------------------- the countdown as shown

struct ShownTextCase {
  const char* what;
  DateTimeParts firstTick;  // the clock at the first refresh tick
  const char* dueItem;      // the stored checked due-date item
  const char* text;
};

class AppDrawingText : public AppDrawing, public ::testing::WithParamInterface<ShownTextCase> {};

TEST_P(AppDrawingText, CaptionShowsTheCountdown) {
  const ShownTextCase& c = GetParam();
  // Writes all four items, so that exactly one of them is ticked.
  for (const char* item : {"Christmas1", "ChristmasJanuary71", "NewYear1", "ChristmasDecember2420071"}) {
    StoreSetting(std::string(item) + "_Checked", std::string(item) == c.dueItem ? "True" : "False");
  }
  // The due day itself is greeted unless this is off.
  StoreSetting("GreetOnTheDay1_Checked", "False");
  StoreStarsOff();
  DateTimeParts start = c.firstTick;
  start.millisecond = 780;
  // No minute is borrowed, so each case needs a second of at least 1. A tick at 10:00:01 means a
  // start at 10:00:00.780.
  start.second -= 1;  // every case's tick falls on a whole second past :00
  os.Clock().SetNow(start);
  Start();
  Advance(220);

  EXPECT_EQ(W().sCountdownText, c.text);
  EXPECT_TRUE(CaptionStripIs(Frame(), kSnowHeight, Sprite(c.text, true), CaptionX(Frame(), c.text, Sprite(c.text, true))));
}

// The first case starts on Christmas Day itself: ungreeted, that day no longer counts, and
// 13:59:59 to midnight plus 364 days lead to the next one.
INSTANTIATE_TEST_SUITE_P(
    Moments, AppDrawingText,
    ::testing::Values(ShownTextCase{"ChristmasDayUngreetedRollsToNextYear", {2026, 12, 25, 10, 0, 1, 0}, "Christmas1",
                                    "364 days, 13:59:59"},
                      ShownTextCase{"JulianChristmasThisYear", {2027, 1, 3, 18, 0, 1, 0}, "ChristmasJanuary71",
                                    "3 days, 05:59:59"},
                      ShownTextCase{"NewYearAcrossTheYear", {2026, 12, 15, 0, 0, 1, 0}, "NewYear1",
                                    "16 days, 23:59:59"}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

// The due date is chosen at the start and stays while the program runs ungreeted. A start after
// the moment would choose next year's instead.
TEST_F(AppDrawing, PassedDueMomentCountsUpwardWhileShownWithoutGreeting) {
  StoreSetting("GreetOnTheDay1_Checked", "False");
  os.Clock().SetNow({2026, 12, 24, 23, 0, 0, 0});
  Start();
  EXPECT_EQ(W().sCountdownText, "0 days, 01:00:00");
  os.Clock().SetNow({2026, 12, 24, 23, 59, 59, 780});
  Advance(220);
  EXPECT_EQ(W().sCountdownText, "0 days, 00:00:00");
  os.Clock().SetNow({2026, 12, 25, 0, 59, 59, 780});
  // The tick falls on 01:00:00 of the 25th, one hour past the moment, and the text shows that
  // distance without a sign.
  Advance(220);
  EXPECT_EQ(W().sCountdownText, "0 days, 01:00:00");
  os.Clock().SetNow({2026, 12, 26, 1, 59, 59, 780});
  Advance(220);
  EXPECT_EQ(W().sCountdownText, "1 day, 02:00:00");
  // Still the old date, although the 25th is over.
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
}

// ---------------------------------------------------------------- nothing cut, nothing jumps

// Where the skin's first column lands on the screen: the fixture's skins are
// opaque, the caption strip is below them.
int SkinScreenLeft(const PresentedFrame& frame) {
  for (int x = 0; x < frame.picture.Width(); ++x) {
    if (PixelOf(frame.picture, x, 0)[3] == 255) return frame.topLeft.x + x;
  }
  return -1;
}

TEST_F(AppDrawing, ACaptionWiderThanItsEstimateIsDrawnWhole) {
  // Every character but "0" is wider than "0".
  StoreSetting("FontName", "Mono zero=3");
  StoreSetting("FontSize", "28");
  StoreStarsOff();
  Start();
  Advance(220);

  const std::string text = W().sCountdownText;
  const Surface sprite = Sprite(text, true);
  const int estimate = 3 * (static_cast<int>(text.size()) - 2);
  // Both preconditions matter: the sprite has to beat the estimate and the skin to be what sets
  // the frame's width.
  ASSERT_GT(sprite.Width(), estimate);
  ASSERT_GT(sprite.Width(), kSnowWidth) << "a caption wider than the skin";
  ASSERT_EQ(Frame().Width(), sprite.Width());
  EXPECT_TRUE(CaptionStripIs(Frame(), kSnowHeight, sprite, 0));
}

TEST_F(AppDrawing, TheSkinKeepsItsPlaceOnScreenWhenTheCaptionChangesWidth) {
  // "0" 20 pixels wide: the caption is wider than the skin, so a digit less
  // narrows the whole picture.
  StoreSetting("FontName", ZeroFont(20));
  StoreStarsOff();
  os.Clock().SetNow({2026, 12, 14, 23, 59, 59, 0});
  Start();
  ASSERT_EQ(W().sCountdownText, "10 days, 00:00:01");
  // The skin's column inside the picture depends on the picture's width. By the estimate the width
  // goes from 20 x 15 = 300 to 20 x 14 = 280 and the column from 50 to 40, so the window has to
  // move 10 to the right.
  const int skinLeft = SkinScreenLeft(os.Window().LastFrame());
  const int widthBefore = Frame().Width();

  // Five ticks, enough to pass midnight and lose a digit.
  Advance(1100);
  ASSERT_EQ(W().sCountdownText.substr(0, 7), "9 days,");
  ASSERT_LT(Frame().Width(), widthBefore);
  EXPECT_EQ(SkinScreenLeft(os.Window().LastFrame()), skinLeft) << "a digit less";

  os.Dialogs().AcceptFontNext({ZeroFont(31), 15, 0, 0xFFFFFF});
  ChooseFromTrayMenu({"Skins", "Edit skin font..."});
  Advance(220);
  ASSERT_GT(Frame().Width(), widthBefore);
  EXPECT_EQ(SkinScreenLeft(os.Window().LastFrame()), skinLeft) << "another font";

  // Dragged elsewhere, the skin stays where the user put it.
  os.Window().DragTo({40, 50});
  Advance(220);
  const PresentedFrame& before = os.Window().LastFrame();
  // Only the skin's column within the picture is taken from this frame; the 40 is where the drag
  // put the picture's left edge. Worked out before the font changes, while the frame is still the
  // current one.
  const int dragged = 40 + SkinScreenLeft(before) - before.topLeft.x;
  os.Dialogs().AcceptFontNext({ZeroFont(12), 15, 0, 0xFFFFFF});
  ChooseFromTrayMenu({"Skins", "Edit skin font..."});
  Advance(220);
  EXPECT_EQ(SkinScreenLeft(os.Window().LastFrame()), dragged);
}

// Across restarts: a wide stored font, and a day count with a digit less than
// when the position was saved.
TEST_F(AppDrawing, TheSkinKeepsItsPlaceFromRunToRun) {
  StoreStarsOff();
  os.Clock().SetNow({2026, 12, 14, 12, 0, 0, 0});
  Start();
  os.Dialogs().AcceptFontNext({ZeroFont(24), 15, 0, 0xFFFFFF});
  ChooseFromTrayMenu({"Skins", "Edit skin font..."});
  Advance(220);
  ASSERT_EQ(W().sCountdownText.substr(0, 8), "10 days,");
  const int skinLeft = SkinScreenLeft(os.Window().LastFrame());

  // Several restarts, so that a small shift repeated at each save and load would show. Each run is
  // checked both before and after its first tick.
  for (int run = 0; run < 3; ++run) {
    Restart();
    EXPECT_EQ(SkinScreenLeft(os.Window().LastFrame()), skinLeft) << "restart " << run;
    Advance(220);
    EXPECT_EQ(SkinScreenLeft(os.Window().LastFrame()), skinLeft) << "restart " << run;
  }

  // Two days later the text is a character shorter. By the estimate the picture shrinks from 24 x
  // 15 = 360 to 24 x 14 = 336, so a saved left edge used unchanged would move the skin.
  os.Clock().SetNow({2026, 12, 16, 12, 0, 0, 0});
  Restart();
  ASSERT_EQ(W().sCountdownText.substr(0, 7), "8 days,");
  EXPECT_EQ(SkinScreenLeft(os.Window().LastFrame()), skinLeft) << "a day count with a digit less";
}

}  // namespace
}  // namespace pinewick::testing
