/*
 * Checks how skin and star pictures travel from PNG files to the surfaces the widget draws, and
 * what happens when a file is missing, damaged, too large or badly named. Tests plant files and a
 * stored skin name in os, call Start, and examine W().bmpSkin, W().bmpStar, the last frame and the
 * message boxes. A name with no file behind it, or one that may not be used, is replaced by
 * "white". A file that exists but cannot be loaded keeps its name, is reported once per run and
 * has "white" drawn in its place.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "imaging/AlphaBitmap.h"
#include "support/png_writer.h"

namespace pinewick::testing {
namespace {

// Blue comes first: this is the snow skin's red 240, green 250, blue 255. Opaque pixels come
// through loading unchanged.
constexpr Bgra kSnow{255, 250, 240, 255};

// Colour s of a PNG with alpha a composited over the fill f, then premultiplied.
std::uint8_t Drawn(int s, int a, int fill) {
  // Adding 255 before dividing by 256 keeps the ends exact: alpha 255 gives s and alpha 0 gives
  // fill. For s 255, a 128, fill 128: (32640 + 16256 + 255) / 256 = 191, and premultiplied 191 *
  // 128 / 255 = 95.
  const int composited = (s * a + fill * (255 - a) + 255) / 256;
  return static_cast<std::uint8_t>(composited * a / 255);
}

class AppSkins : public AppTest {
 protected:
  // Built on each call from the executable's current folder.
  std::string StarPath() { return os.Files().ExecutableFolder() + "star.png"; }
  // Hide and show again from the icon: a save and a restore.
  void ToggleTwice() {
    os.Tray().LeftClick();
    os.Tray().LeftClick();
  }

  // The caption alone, as a redraw without a skin must present it.
  void ExpectCaptionAlone() {
    // The frame is as wide as the larger of an estimate and the real caption. The estimate is the
    // width of "0" times the text length less two: 12 characters at 10 pixels give 100, so a
    // sprite 90 wide leaves 10 transparent columns on the right. The length is cast to int first,
    // so that a text shorter than two gives a negative estimate instead of a wrapped one.
    const Surface& frame = os.Window().LastFrame().picture;
    const std::string text = W().sCountdownText;
    const int estimate = os.Text().MeasureText(W().Font(), "0").width * (static_cast<int>(text.size()) - 2);
    const Surface sprite = RenderCaptionSprite(os.Text(), text, W().Font(), true, kBlack);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(frame.Width(), std::max(estimate, sprite.Width()));
    ASSERT_EQ(frame.Height(), sprite.Height());
    // The slot fills the surface: the caption starts at column 0.
    EXPECT_TRUE(RegionIs(frame, {0, 0, frame.Width(), frame.Height()},
                         [&](int x, int y) { return x < sprite.Width() ? PixelOf(sprite, x, y) : Bgra{}; }));
  }
};

// ---------------------------------------------------------------- pixels through the real load

struct PixelCase {
  // The file's colours are red first; the expected surfaces are blue first and premultiplied.
  const char* what;
  Rgba png;  // red, green, blue, alpha
  Bgra skin;
  Bgra star;
};

// Skins are composited over grey 128 and stars over black, so the same pixel gives two results:
// white at alpha 128 becomes 95 as a skin but 128 * 128 / 255 = 64 as a star. At alpha 0
// premultiplying clears every channel, whatever the fill was.
const std::vector<PixelCase>& PixelCases() {
  static const std::vector<PixelCase> cases = {
      {"white at half alpha", {255, 255, 255, 128}, {95, 95, 95, 128}, {64, 64, 64, 128}},
      {"black at half alpha", {0, 0, 0, 128}, {32, 32, 32, 128}, {0, 0, 0, 128}},
      {"transparent", {200, 100, 50, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"opaque", {10, 20, 30, 255}, {30, 20, 10, 255}, {30, 20, 10, 255}},
      {"mixed", {255, 7, 128, 200},
       {Drawn(128, 200, 128), Drawn(7, 200, 128), Drawn(255, 200, 128), 200},
       {Drawn(128, 200, 0), Drawn(7, 200, 0), Drawn(255, 200, 0), 200}},
      {"faint", {90, 180, 250, 3},
       {Drawn(250, 3, 128), Drawn(180, 3, 128), Drawn(90, 3, 128), 3},
       {Drawn(250, 3, 0), Drawn(180, 3, 0), Drawn(90, 3, 0), 3}},
  };
  return cases;
}

// One row with one pixel per case, so column i of the loaded picture belongs to PixelCases()[i]. A
// new case widens the picture by itself.
std::vector<std::uint8_t> ProbePng() {
  return MakeRgbaPng(static_cast<int>(PixelCases().size()), 1,
                     [](int x, int) { return PixelCases()[static_cast<std::size_t>(x)].png; });
}

TEST_F(AppSkins, SkinAndStarPixelsAsLoaded) {
  os.AddSkin("probe", ProbePng());
  os.Files().AddFile(StarPath(), ProbePng());
  os.Registry().SetString(kSettingsKey, "sSkinName", "probe");
  Start();
  // Had the probe been refused, "white" would be loaded and the pixel checks would compare the
  // wrong picture.
  ASSERT_EQ(W().sSkinName, "probe");
  ASSERT_NE(W().bmpSkin, nullptr);
  ASSERT_EQ(W().bmpSkin->Width(), static_cast<int>(PixelCases().size()));
  ASSERT_EQ(W().bmpStar.Width(), static_cast<int>(PixelCases().size()));
  for (std::size_t i = 0; i < PixelCases().size(); ++i) {
    const PixelCase& c = PixelCases()[i];
    EXPECT_EQ(PixelOf(*W().bmpSkin, static_cast<int>(i), 0), c.skin) << c.what;
    EXPECT_EQ(PixelOf(W().bmpStar, static_cast<int>(i), 0), c.star) << c.what;
  }
}

TEST_F(AppSkins, GreyWithAlphaCompositesTheGreyInEveryChannel) {
  // The leading 0 is the row's filter byte, then come pairs of grey and alpha: (255, 128), (0,
  // 128), (40, 255). The first two must give the same 95 and 32 as the matching colour cases.
  const std::vector<std::uint8_t> rows = {0, 255, 128, 0, 128, 40, 255};
  os.AddSkin("mist", png_test::SimplePng(3, 1, 8, 4, rows));
  Start();
  ChooseFromTrayMenu({"Skins", "mist"});
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(PixelOf(*W().bmpSkin, 0, 0), (Bgra{95, 95, 95, 128}));
  EXPECT_EQ(PixelOf(*W().bmpSkin, 1, 0), (Bgra{32, 32, 32, 128}));
  EXPECT_EQ(PixelOf(*W().bmpSkin, 2, 0), (Bgra{40, 40, 40, 255}));
}

TEST_F(AppSkins, RgbSkinHasNoAlphaAndNeverCarriesStars) {
  // Colour type 2: no alpha channel at all.
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < 100; ++y) {
    // Every PNG row starts with a filter byte, 0 for none, so a row here is 1 + 200 * 3 = 601
    // bytes.
    rows.push_back(0);
    for (int x = 0; x < 200; ++x) rows.insert(rows.end(), {250, 250, 250});
  }
  // Index 0 is the filter byte, so the first pixel takes 1 to 3. Its three different values would
  // reveal swapped channels, which the grey of the other pixels cannot.
  rows[1] = 10;  // pixel (0, 0): red 10, green 20, blue 30
  rows[2] = 20;
  rows[3] = 30;
  os.AddSkin("plain", png_test::SimplePng(200, 100, 8, 2, rows));
  Start();
  ChooseFromTrayMenu({"Skins", "plain"});
  ASSERT_NE(W().bmpSkin, nullptr);
  const Surface& skin = *W().bmpSkin;
  // Alpha is 0 and yet the colour stays: a picture without an alpha channel is not premultiplied,
  // which would have turned it black.
  EXPECT_EQ(PixelOf(skin, 0, 0), (Bgra{30, 20, 10, 0}));
  EXPECT_TRUE(RegionIs(skin, {0, 0, 200, 100}, [](int x, int y) {
    return x == 0 && y == 0 ? Bgra{30, 20, 10, 0} : Bgra{250, 250, 250, 0};
  }));

  // Stars go on cycling over it but none is ever drawn: no pixel is opaque.
  for (int step = 0; step < 5; ++step) {
    Advance(220);
    // The frame may be larger than the skin, so only the skin's own area is compared. A drawn star
    // would change pixels there.
    EXPECT_TRUE(RegionIs(os.Window().LastFrame().picture, {0, 0, 200, 100},
                         [&](int x, int y) { return PixelOf(skin, x, y); }));
  }
  // Shows that stars were in fact chosen, so their absence from the frames is not for want of any.
  EXPECT_NE(W().Stars, StarSlots{});
}

// Colour types without an alpha channel: colour over the grey fill, alpha 0.
struct OpaqueTypeCase {
  const char* what;
  std::vector<std::uint8_t> png;
  std::vector<Bgra> pixels;  // row 0, left to right
};

// The first half of Drawn without the premultiplying, since these types end with alpha 0. Over(0,
// 128, 128) is 64 and Over(255, 128, 128) is 191.
std::uint8_t Over(int s, int a, int fill) { return static_cast<std::uint8_t>((s * a + fill * (255 - a) + 255) / 256); }

// The first byte of the row data is the filter, leaving the two greys 77 and 200.
OpaqueTypeCase GreyCase() {
  return {"Grey", png_test::SimplePng(2, 1, 8, 0, std::vector<std::uint8_t>{0, 77, 200}),
          {{77, 77, 77, 0}, {200, 200, 200, 0}}};
}

// For a grey picture tRNS names one 16-bit grey that counts as transparent. Pixels of 200
// therefore show the fill, 128, while 77 is untouched.
OpaqueTypeCase GreyKeyCase() {
  return {"GreyWithTransparentValue",
          png_test::SimplePng(2, 1, 8, 0, std::vector<std::uint8_t>{0, 77, 200},
                              {png_test::Chunk("tRNS", png_test::Big16({200}))}),
          {{77, 77, 77, 0}, {128, 128, 128, 0}}};
}

// For colour type 2 tRNS holds one red, green and blue triple, and only a pixel matching all three
// turns into the fill. The other pixel just has its channel order reversed.
OpaqueTypeCase RgbKeyCase() {
  return {"RgbWithTransparentColour",
          png_test::SimplePng(2, 1, 8, 2, std::vector<std::uint8_t>{0, 10, 20, 30, 40, 50, 60},
                              {png_test::Chunk("tRNS", png_test::Big16({10, 20, 30}))}),
          {{128, 128, 128, 0}, {60, 50, 40, 0}}};
}

// tRNS gives one alpha per palette entry and may stop early. Red at alpha 0 becomes the fill,
// green at 128 becomes blue 64, green 191, red 64, and blue, beyond the end of the list, stays as
// it is.
OpaqueTypeCase PaletteCase() {
  const std::vector<std::uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
  const std::vector<std::uint8_t> alphas = {0, 128};  // the third entry is opaque
  return {"PaletteWithGradedTransparency",
          png_test::SimplePng(3, 1, 8, 3, std::vector<std::uint8_t>{0, 0, 1, 2},
                              {png_test::Chunk("PLTE", palette), png_test::Chunk("tRNS", alphas)}),
          {{128, 128, 128, 0}, {Over(0, 128, 128), Over(255, 128, 128), Over(0, 128, 128), 0}, {255, 0, 0, 0}}};
}

class AppSkinsOpaqueType : public AppSkins, public ::testing::WithParamInterface<OpaqueTypeCase> {};

TEST_P(AppSkinsOpaqueType, ColourOverTheFillWithoutAlpha) {
  const OpaqueTypeCase& c = GetParam();
  os.AddSkin("flat", c.png);
  Start();
  ChooseFromTrayMenu({"Skins", "flat"});
  // The streamed text is evaluated only when the check fails, so index 0 is not read from an empty
  // list.
  ASSERT_TRUE(MessageTexts().empty()) << MessageTexts()[0];
  ASSERT_NE(W().bmpSkin, nullptr);
  ASSERT_EQ(W().bmpSkin->Width(), static_cast<int>(c.pixels.size()));
  for (std::size_t i = 0; i < c.pixels.size(); ++i) {
    EXPECT_EQ(PixelOf(*W().bmpSkin, static_cast<int>(i), 0), c.pixels[i]) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Types, AppSkinsOpaqueType,
                         ::testing::Values(GreyCase(), GreyKeyCase(), RgbKeyCase(), PaletteCase()),
                         [](const auto& tpi) { return std::string(tpi.param.what); });

// ---------------------------------------------------------------- names that cannot be used

TEST_F(AppSkins, MissingSkinFallsBackToWhiteAndIsSavedSo) {
  os.Registry().SetString(kSettingsKey, "sSkinName", "ghost");
  Start();
  // The name itself changes here, unlike for a damaged file, whose name is kept; the next save
  // therefore stores "white".
  EXPECT_EQ(W().sSkinName, "white");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_EQ(W().bmpSkin->Height(), 160);
  EXPECT_TRUE(MessageTexts().empty());
  // Hiding the widget is what saves the settings.
  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_EQ(RegistryText("sSkinName"), "white");
}

class AppSkinsUnsafeName : public AppSkins, public ::testing::WithParamInterface<const char*> {};

TEST_P(AppSkinsUnsafeName, NeverBecomesAPath) {
  // The planted picture is 7 pixels wide and white is 120, so the width tells whether the name was
  // followed to the file.
  const std::string name = GetParam();
  // A file the name would reach if it were taken as a path.
  os.Files().AddFile(os.Files().ExecutableFolder() + "skins\\" + name + ".png", MakeOpaquePng(7, 7, {1, 2, 3, 255}));
  os.Registry().SetString(kSettingsKey, "sSkinName", name);
  Start();
  EXPECT_EQ(W().sSkinName, "white");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_TRUE(MessageTexts().empty());
}

// Covers parent and current folders, a drive prefix, both separators, and Windows device names in
// either case, with an extension and with a space before the dot.
INSTANTIATE_TEST_SUITE_P(Names, AppSkinsUnsafeName,
                         ::testing::Values("..\\evil", "C:x", "a/b", "a\\b", "..", ".", "con", "NUL", "Aux",
                                           "prn.txt", "COM1", "lpt9", "com5.png", "con .x"));

// Names that only look like devices are ordinary skins.
class AppSkinsDeviceLikeName : public AppSkins, public ::testing::WithParamInterface<const char*> {};

// The counterpart of the refused names: here the 7-pixel picture must be the one that loads.
TEST_P(AppSkinsDeviceLikeName, IsAnOrdinarySkin) {
  const std::string name = GetParam();
  os.AddSkin(name, MakeOpaquePng(7, 7, {1, 2, 3, 255}));
  os.Registry().SetString(kSettingsKey, "sSkinName", name);
  Start();
  EXPECT_EQ(W().sSkinName, name);
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 7);
}

// A device name is refused only as a whole: "com" or "lpt" needs a single digit other than 0 after
// it, and "nul-bells" does not end its first part at "nul".
INSTANTIATE_TEST_SUITE_P(Names, AppSkinsDeviceLikeName, ::testing::Values("console", "com10", "lpt", "com0", "nul-bells"));

// ---------------------------------------------------------------- files that cannot be read

TEST_F(AppSkins, WhiteMissingTooReportsOnceAndShowsTheCaptionAlone) {
  os.Files().Remove(os.SkinPath("white"));
  os.Registry().SetString(kSettingsKey, "sSkinName", "ghost");
  Start();

  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  const ShownMessageBox& box = os.Dialogs().Boxes()[0];
  EXPECT_EQ(box.icon, platform::BoxIcon::kStop);
  EXPECT_EQ(box.caption, "Pinewick");
  EXPECT_NE(box.text.find(os.SkinPath("white")), std::string::npos) << box.text;
  // The fallback name is taken even though no picture came with it, so a set name does not imply a
  // non-null bmpSkin.
  EXPECT_EQ(W().sSkinName, "white");
  EXPECT_EQ(W().bmpSkin, nullptr);

  // A second of refreshes must not try to report the same file again.
  Advance(1000);
  EXPECT_EQ(os.Dialogs().Boxes().size(), 1u);
  EXPECT_EQ(W().Stars, StarSlots{}) << "without a skin the stars stand still";
  ExpectCaptionAlone();
}

// No skin file at all: creation must not stop at the skin, or the refresh
// timer and the star would never come; and one box is enough.
TEST_F(AppSkins, NoSkinsAtAllStillCountsDownAfterOneBox) {
  os.Files().Remove(os.SkinPath("snow"));
  os.Files().Remove(os.SkinPath("white"));
  Start();

  // The box names the white skin, not snow: a missing named skin falls back silently, and only the
  // failure of the fallback is reported.
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{"Cannot open \"" + os.SkinPath("white") + "\": file not found."});
  EXPECT_EQ(os.Dialogs().Boxes()[0].icon, platform::BoxIcon::kStop);
  EXPECT_TRUE(W().tmrRefresh.Enabled());
  EXPECT_FALSE(W().bmpStar.Empty());
  EXPECT_EQ(W().bmpSkin, nullptr);

  const std::size_t framesBefore = os.Window().FrameCount();
  Advance(1000);
  // Showing restores the skin name and meets the missing files again; the one box from creation
  // must remain the only one.
  ToggleTwice();
  EXPECT_GT(os.Window().FrameCount(), framesBefore);
  EXPECT_EQ(os.Dialogs().Boxes().size(), 1u);
  ExpectCaptionAlone();
}

// A damaged default skin at creation: reported once, "white" stands in, and
// the clock runs and chimes.
TEST_F(AppSkins, DamagedDefaultSkinAtCreationStillTicksAndChimes) {
  os.AddSkin("snow", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  // One minute before the hour, so the 61 seconds advanced below pass 11:00 and set off the chime.
  os.Clock().SetNow({2026, 12, 15, 10, 59, 0, 0});
  Start();

  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  EXPECT_NE(MessageTexts()[0].find(os.SkinPath("snow")), std::string::npos) << MessageTexts()[0];
  EXPECT_EQ(W().sSkinName, "snow") << "kept for when the file is mended";
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120) << "white stands in";
  EXPECT_TRUE(W().tmrRefresh.Enabled());
  EXPECT_FALSE(W().bmpStar.Empty());

  const std::size_t framesBefore = os.Window().FrameCount();
  Advance(61'000);
  // More than 200 new frames in 61 seconds means a redraw at least about every 305 ms, so the
  // refresh timer did keep running.
  EXPECT_GT(os.Window().FrameCount(), framesBefore + 200);
  const std::vector<std::string>& sounds = os.Sound().Log();
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "open " + os.SoundPath("JingleBells")), sounds.end())
      << "the hour's chime";
  ToggleTwice();
  EXPECT_EQ(os.Dialogs().Boxes().size(), 1u);

  // Mended: the next show brings the skin back.
  os.AddSkin("snow", MakeOpaquePng(200, 300, {240, 250, 255, 255}));
  // Loading is tried again at a show even though the failure was already reported, so the skin
  // turns from 120 back to 200 pixels wide.
  ToggleTwice();
  EXPECT_EQ(W().bmpSkin->Width(), 200);
}

// A folder that happens to carry a skin's file name is not a skin.
TEST_F(AppSkins, FolderNamedLikeASkinFallsBackToWhite) {
  // Treated like a missing file: the name turns to "white" and no box appears.
  os.Files().AddFolder(os.SkinPath("old"));
  os.Registry().SetString(kSettingsKey, "sSkinName", "old");
  Start();
  EXPECT_EQ(W().sSkinName, "white");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_TRUE(os.Dialogs().Boxes().empty());
}

struct BrokenSkinCase {
  const char* what;
  std::vector<std::uint8_t> bytes;
  // The bytes are sound but reading the file fails, which tests the file access apart from the
  // decoder.
  bool unreadable;
};

class AppSkinsBroken : public AppSkins, public ::testing::WithParamInterface<BrokenSkinCase> {};

TEST_P(AppSkinsBroken, ReportsOncePerRunKeepsTheNameAndShowsWhite) {
  const BrokenSkinCase& c = GetParam();
  os.AddSkin("broken", c.bytes);
  if (c.unreadable) os.Files().SetUnreadable(os.SkinPath("broken"));
  Start();
  Advance(220);
  // Counted after a first refresh. No time is advanced before the later check, so the one extra
  // frame must come from choosing the skin and not from the timer.
  const std::int64_t frames = os.Window().FrameCount();

  ChooseFromTrayMenu({"Skins", "broken"});
  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  const ShownMessageBox& box = os.Dialogs().Boxes()[0];
  EXPECT_EQ(box.icon, platform::BoxIcon::kStop);
  EXPECT_EQ(box.caption, "Pinewick");
  EXPECT_NE(box.text.find(os.SkinPath("broken")), std::string::npos) << box.text;
  // The cast matters because isupper has no defined result for a negative char.
  EXPECT_TRUE(std::isupper(static_cast<unsigned char>(box.text[0]))) << box.text;
  EXPECT_EQ(W().sSkinName, "broken");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120) << "white stands in";
  EXPECT_EQ(os.Window().FrameCount(), frames + 1) << "shown at once";

  // Hide and show: stored under its own name, not reported again.
  ToggleTwice();
  EXPECT_EQ(RegistryText("sSkinName"), "broken");
  EXPECT_EQ(W().sSkinName, "broken");
  EXPECT_EQ(os.Dialogs().Boxes().size(), 1u);

  // A new run reports it once more, and only once.
  Restart();
  // The list of boxes outlives the restart, so two means one for each run. What was already
  // reported is therefore not remembered from one run to the next.
  EXPECT_EQ(os.Dialogs().Boxes().size(), 2u);
  ToggleTwice();
  EXPECT_EQ(os.Dialogs().Boxes().size(), 2u);
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_EQ(RegistryText("sSkinName"), "broken");
}

// The second row has the whole PNG signature and then breaks off inside the first chunk's length.
// The third is a good picture 10 pixels wide, so a width of 120 shows that it was not read.
INSTANTIATE_TEST_SUITE_P(
    Files, AppSkinsBroken,
    ::testing::Values(BrokenSkinCase{"NotAPng", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, false},
                      BrokenSkinCase{"TruncatedPng", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0}, false},
                      BrokenSkinCase{"Unreadable", MakeOpaquePng(10, 10, {1, 2, 3, 255}), true}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

// No screen shows a bigger picture; decoding one would cost seconds and memory.
struct OversizeCase {
  const char* what;
  // Selects the star's path and its limit of 256 a side; otherwise the picture is a skin with a
  // limit of 2048.
  bool star;
  int width;
  int height;
  bool refused;
};

class AppSkinsOversize : public AppSkins, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(AppSkinsOversize, IsRefusedBeforeDecodingLikeAnyBadPicture) {
  const OversizeCase& c = GetParam();
  // A complete, valid picture, so that its size is the only ground for refusing it.
  const std::vector<std::uint8_t> png = MakeRgbaPng(c.width, c.height, [](int, int) { return Rgba{9, 9, 9, 255}; });
  const std::string path = c.star ? StarPath() : os.SkinPath("huge");
  os.Files().AddFile(path, png);
  if (!c.star) os.Registry().SetString(kSettingsKey, "sSkinName", "huge");
  Start();

  const std::string expected = "Picture too large: " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                               " pixels (at most " + std::to_string(c.star ? 256 : 2048) + " a side) in \"" +
                               path + "\"";
  EXPECT_EQ(MessageTexts(), c.refused ? std::vector<std::string>{expected} : std::vector<std::string>{});
  if (c.star) {
    EXPECT_EQ(W().bmpStar.Width(), c.refused ? 0 : c.width);
  } else {
    ASSERT_NE(W().bmpSkin, nullptr);
    EXPECT_EQ(W().bmpSkin->Width(), c.refused ? 120 : c.width);
    // The name is kept in both cases, as for other files that exist but cannot be used.
    EXPECT_EQ(W().sSkinName, "huge");
  }
}

// The limit applies to each side and not to the area: a star of 256 x 256, 65536 pixels, is
// accepted, while one of 257 x 3, only 771, is refused.
INSTANTIATE_TEST_SUITE_P(Pictures, AppSkinsOversize,
                         ::testing::Values(OversizeCase{"SkinAtTheLimit", false, 2048, 2, false},
                                           OversizeCase{"SkinTooWide", false, 2049, 2, true},
                                           OversizeCase{"SkinTooTall", false, 2, 2049, true},
                                           OversizeCase{"StarAtTheLimit", true, 256, 256, false},
                                           OversizeCase{"StarTooBig", true, 257, 3, true}),
                         [](const auto& tpi) { return std::string(tpi.param.what); });

struct BrokenStarCase {
  const char* what;
  // True removes the star file; false overwrites it with bytes that are not a picture.
  bool remove;
};

class AppSkinsStar : public AppSkins, public ::testing::WithParamInterface<BrokenStarCase> {};

TEST_P(AppSkinsStar, BrokenStarIsReportedAndNoStarsAppear) {
  if (GetParam().remove) {
    os.Files().Remove(StarPath());
  } else {
    os.Files().AddFile(StarPath(), {'s', 't', 'a', 'r'});
  }
  Start();

  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  EXPECT_EQ(os.Dialogs().Boxes()[0].icon, platform::BoxIcon::kStop);
  EXPECT_NE(os.Dialogs().Boxes()[0].text.find(StarPath()), std::string::npos) << os.Dialogs().Boxes()[0].text;
  EXPECT_TRUE(W().bmpStar.Empty());
  EXPECT_EQ(W().sSoundName, "JingleBells") << "set before the star was loaded";

  // The refresh timer was already running; the stars cycle but draw nothing:
  // the window shows what it would with "Show Stars" unchecked.
  const std::string before = W().sCountdownText;
  // Over a second, so the countdown text must change at least once if the refresh timer runs.
  Advance(1100);
  EXPECT_NE(W().sCountdownText, before) << "no redraw";
  EXPECT_NE(W().Stars, StarSlots{});
  // A copy and not a reference, so the redraw below cannot change what it is compared with.
  const Surface withStars = os.Window().Shown();
  ChooseFromTrayMenu({"Settings", "Show Stars"});
  // Drawn by hand without advancing time, so the countdown text stays the same and only the stars
  // setting could make a difference.
  W().OnDrawWidget();
  EXPECT_EQ(os.Window().Shown(), withStars);
  ChooseFromTrayMenu({"Settings", "Show Stars"});
  EXPECT_TRUE(W().ShowRandomStars1->Checked());
  // The whole 200 x 300 area of the skin must still be its plain colour, as any star would break
  // it.
  EXPECT_TRUE(RegionIs(os.Window().LastFrame().picture, {0, 0, 200, 300}, [](int, int) { return kSnow; }));
  EXPECT_EQ(os.Dialogs().Boxes().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, AppSkinsStar,
                         ::testing::Values(BrokenStarCase{"Missing", true}, BrokenStarCase{"Undecodable", false}),
                         [](const auto& tpi) { return std::string(tpi.param.what); });

}  // namespace
}  // namespace pinewick::testing
