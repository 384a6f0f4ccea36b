// The kept composition against the straightforward one: every picture the
// window shows is the one composed from nothing for the same state.
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/reference_picture.h"

namespace pinewick::testing {
namespace {

class AppComposition : public AppTest {
 protected:
  AppComposition() {
    // Soft edges and holes, so that the stars' test of opacity matters.
    os.AddSkin("ring", MakeRgbaPng(150, 170, [](int x, int y) {
      const int dx = x - 75;
      const int dy = y - 85;
      const int d2 = dx * dx + dy * dy;
      const auto a = static_cast<std::uint8_t>(d2 < 30 * 30 ? 0 : d2 < 70 * 70 ? 255 : d2 < 75 * 75 ? 120 : 0);
      return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 200, a};
    }));
    // Narrower than any caption: the caption sets the width.
    os.AddSkin("thin", MakeOpaquePng(31, 211, {90, 160, 30, 255}));
  }

  // What the window shows against the reference for the window's state now,
  // as the last redraw left it.
  ::testing::AssertionResult ShowsTheReference() {
    TfrmOrvelCountdownClock& w = W();
    const Surface expected =
        ReferencePicture(os.Text(), w.bmpSkin.get(), w.bmpStar, w.sCountdownText, w.Font(),
                         w.DisplayShadow1->Checked(), w.ShowDays1->Checked(), w.ShowRandomStars1->Checked(), w.Stars);
    const Surface& shown = os.Window().Shown();
    if (shown.Width() != expected.Width() || shown.Height() != expected.Height()) {
      return ::testing::AssertionFailure() << "shown " << shown.Width() << "x" << shown.Height() << ", expected "
                                           << expected.Width() << "x" << expected.Height();
    }
    const platform::Rect bounds = os.Window().Bounds();
    if (bounds.right - bounds.left != shown.Width() || bounds.bottom - bounds.top != shown.Height()) {
      return ::testing::AssertionFailure() << "the window is not the picture's size";
    }
    return RegionIs(shown, {0, 0, shown.Width(), shown.Height()},
                    [&expected](int x, int y) { return PixelOf(expected, x, y); });
  }

  // One step, then the check; every step makes at most one picture.
  void Step(const std::string& what, const std::function<void()>& action) {
    const std::int64_t frames = os.Window().FrameCount();
    action();
    Check(what, frames);
  }
  // A choice that shows at the next refresh, not at once.
  void StepToRefresh(const std::string& what, const std::function<void()>& action) {
    const std::int64_t frames = os.Window().FrameCount();
    action();
    Advance(220 - os.Loop().ElapsedMs() % 220);
    Check(what, frames);
  }
  void Check(const std::string& what, std::int64_t framesBefore) {
    ASSERT_LE(os.Window().FrameCount(), framesBefore + 1) << what;
    ASSERT_TRUE(ShowsTheReference()) << what << " at " << os.Loop().ElapsedMs() << " ms, \"" << W().sCountdownText
                                     << "\"";
    ++steps_;
  }
  // Refresh ticks on their grid (it starts with the window), each checked.
  void Refreshes(const std::string& what, int count) {
    for (int i = 0; i < count; ++i) Step(what, [this] { Advance(220 - os.Loop().ElapsedMs() % 220); });
  }

  int steps_ = 0;
};

TEST_F(AppComposition, EveryShownPictureIsTheStraightforwardOne) {
  // Half a minute before Christmas: the due moment falls inside the run.
  os.Clock().SetNow({2026, 12, 24, 23, 59, 30, 0});
  Start();
  ASSERT_TRUE(ShowsTheReference()) << "the first picture";
  const std::int64_t firstFrames = os.Window().FrameCount();

  Refreshes("stars, shadow and a ticking caption across the due moment", 400);
  Step("shadow off", [this] { ChooseFromTrayMenu({"Settings", "Display Shadow"}); });
  Refreshes("without shadow", 30);
  Step("shadow on", [this] { ChooseFromTrayMenu({"Settings", "Display Shadow"}); });
  StepToRefresh("caption hidden", [this] { ChooseFromTrayMenu({"Settings", "Show Days Remaining"}); });
  Refreshes("without caption", 10);
  StepToRefresh("caption shown", [this] { ChooseFromTrayMenu({"Settings", "Show Days Remaining"}); });
  Refreshes("caption back", 10);
  StepToRefresh("stars off", [this] { ChooseFromTrayMenu({"Settings", "Show Stars"}); });
  Refreshes("without stars", 20);
  StepToRefresh("stars on", [this] { ChooseFromTrayMenu({"Settings", "Show Stars"}); });
  Refreshes("stars back", 20);
  for (const char* skin : {"ring", "thin", "white", "snow", "ring"}) {
    Step(std::string("skin ") + skin, [this, skin] { ChooseFromTrayMenu({"Skins", skin}); });
    Refreshes(std::string("on ") + skin, 60);
  }
  for (const Font& font : {Font{"Pixel zero=20", 15, 0, 0xFFFFFF}, Font{"DS-Digital", 22, 1, 0x3060C0},
                           Font{"DS-Digital", 9, 0, 0x000000}}) {
    StepToRefresh("font " + font.name, [this, &font] {
      os.Dialogs().AcceptFontNext(font);
      ChooseFromTrayMenu({"Skins", "Edit skin font..."});
    });
    Refreshes("in " + font.name, 30);
  }
  Step("hidden", [this] { ChooseFromTrayMenu({"Show/Hide"}); });
  Advance(5000);
  Step("shown again", [this] { ChooseFromTrayMenu({"Show/Hide"}); });
  Refreshes("after a hide", 20);
  Step("dragged", [this] { os.Window().DragTo({37, 412}); });
  Refreshes("where the user put it", 20);
  // Ten days to go and then nine: the caption loses a character.
  Step("a later day", [this] {
    os.Clock().SetNow({2027, 12, 14, 23, 59, 58, 0});
    Advance(220 - os.Loop().ElapsedMs() % 220);
  });
  Refreshes("a character fewer", 20);

  // Most pictures changed only in places; those went as rectangles.
  int partial = 0;
  for (const PresentedFrame& frame : os.Window().Frames()) partial += frame.changed.empty() ? 0 : 1;
  EXPECT_GT(os.Window().FrameCount(), firstFrames + 500);
  EXPECT_GT(partial, 400);
  EXPECT_GT(steps_, 900);
}

}  // namespace
}  // namespace pinewick::testing
