/*
 * Checks that only one copy of the program shows a widget and that a later start brings the
 * running one forward. The copy that gets the claim builds its window, tray icon and loop; one
 * that finds the claim held notifies the holder and ends without opening a registry key. The later
 * tests play the holder: AnotherCopyStarts delivers the notice, and counts taken before it are
 * compared with those after. The notice shows a hidden widget, even from within a message box's
 * loop, but changes nothing while the window is being made or after Exit.
 */
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/widget_layout.h"

namespace pinewick::testing {
namespace {

class SingleCopyTest : public AppTest {
 protected:
  void TearDown() override {
    if (Started()) Finish();
    ExpectNoOpenRegistryKeys();
  }

  // Settings a user left behind, which a second start must not touch.
  void StoreSettings(const std::string& normPos) {
    // The same position goes under the plain name and the one with the screen size, so it does not
    // matter which is read. The skin differs from "snow", which the tests start with, so a restore
    // can be seen.
    os.Registry().SetString(kSettingsKey, "NormPos(1280x1024)", normPos);
    os.Registry().SetString(kSettingsKey, "NormPos", normPos);
    os.Registry().SetString(kSettingsKey, "sSkinName", "white");
  }
};

// ---------------------------------------------------------------- the start itself

struct StartCase {
  const char* what;
  bool anotherCopyRuns;
};

class StartTest : public SingleCopyTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTest, OnlyTheCopyHoldingTheClaimShowsAWidget) {
  const bool second = GetParam().anotherCopyRuns;
  os.Instance().HeldByAnotherCopy(second);
  StoreSettings("100,200,300,400");

  // Both cases return 0: finding another copy at work is not an error.
  EXPECT_EQ(RunProgram(os.Table()), 0);

  EXPECT_EQ(os.Instance().ClaimCount(), 1);
  EXPECT_EQ(os.Instance().Claimed(), !second);
  EXPECT_EQ(os.Instance().NotifyCount(), second ? 1 : 0);
  EXPECT_EQ(os.Loop().RunCount(), second ? 0 : 1);
  EXPECT_EQ(os.Window().CreateCount(), second ? 0 : 1);
  // Comparing with second covers both cases in one line: no show calls for a second copy, at least
  // one for a lone copy.
  EXPECT_EQ(os.Window().VisibleCalls().empty(), second);
  EXPECT_EQ(os.Tray().AddCount(), second ? 0 : 1);
  EXPECT_EQ(os.AppWindow().HideCount() == 0, second);
  EXPECT_EQ(os.Registry().OpenKeyCount() == 0, second);
  // The test's own SetString calls do not reach this log, so an empty one means that the program
  // wrote nothing over the stored settings.
  EXPECT_EQ(os.Registry().Log().empty(), second);
  EXPECT_EQ(os.Loop().ActiveTimerCount(), 0);
  EXPECT_TRUE(MessageTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Copies, StartTest,
                         ::testing::Values(StartCase{"Alone", false}, StartCase{"WhileAnotherRuns", true}),
                         [](const auto& tpi) { return std::string(tpi.param.what); });

// ---------------------------------------------------------------- a later start, heard by the running copy

struct LaterStartCase {
  const char* what;
  bool hiddenBefore;
};

class LaterStartTest : public SingleCopyTest, public ::testing::WithParamInterface<LaterStartCase> {};

TEST_P(LaterStartTest, BringsTheWidgetIntoViewAndToTheForeground) {
  const bool hidden = GetParam().hiddenBefore;
  Start();
  if (hidden) os.Tray().LeftClick();
  ASSERT_EQ(os.Window().Visible(), !hidden);
  // Only a show reads these: they tell whether the show sequence ran.
  StoreSettings("100,200,300,400");
  // Taken after the optional hide, so that only what the notice causes counts as a change.
  const platform::Rect before = os.Window().Bounds();
  const std::vector<bool> visibleCalls = os.Window().VisibleCalls();
  const int owners = os.Window().OwnerToDesktopCount();
  const int foregrounds = os.Window().ForegroundCount();

  os.Instance().AnotherCopyStarts();

  EXPECT_TRUE(os.Window().Visible());
  EXPECT_TRUE(W().Visible());
  // Only growth is required of the two counts, not an exact number of calls.
  EXPECT_GT(os.Window().ForegroundCount(), foregrounds);
  EXPECT_GT(os.Window().OwnerToDesktopCount(), owners);
  std::vector<bool> expectedCalls = visibleCalls;
  // A hidden widget gets exactly one more show call; a visible one gets none, as it only has to be
  // raised.
  if (hidden) expectedCalls.push_back(true);
  EXPECT_EQ(os.Window().VisibleCalls(), expectedCalls);
  if (hidden) {
    // The skin goes where the stored 200-pixel-wide window showed it.
    const int width = os.Window().LastFrame().picture.Width();
    // The stored window is 300 - 100 = 200 wide and the white skin 120. Taking the skin's offset
    // in the old width and subtracting its offset in the new one keeps the skin on the same screen
    // column; if the new width were 200 as well, the offsets would cancel and left would be 100.
    EXPECT_EQ(os.Window().Bounds().left, 100 + SkinLeft(200, 120) - SkinLeft(width, 120));
    EXPECT_EQ(os.Window().Bounds().top, 200);
    EXPECT_EQ(W().sSkinName, "white");
  } else {
    // No restore runs for a visible widget, so the position and skin stored meanwhile are ignored.
    EXPECT_EQ(os.Window().Bounds(), before);
    EXPECT_EQ(W().sSkinName, "snow");
  }
  EXPECT_EQ(os.Window().CreateCount(), 1);
  EXPECT_EQ(os.Tray().AddCount(), 1);
  EXPECT_FALSE(os.Loop().QuitRequested());
  EXPECT_TRUE(MessageTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Widget, LaterStartTest,
                         ::testing::Values(LaterStartCase{"Hidden", true}, LaterStartCase{"Visible", false}),
                         [](const auto& tpi) { return std::string(tpi.param.what); });

// A box's nested loop delivers the start as the main loop would.
TEST_F(SingleCopyTest, ALaterStartDuringAMessageBoxShowsTheHiddenWidget) {
  // These bytes are not a picture, so choosing the skin raises the box that the test needs.
  os.AddSkin("broken", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  Start();
  os.Tray().LeftClick();
  ASSERT_FALSE(os.Window().Visible());

  bool shownInside = false;
  // Runs while the box is open, before ChooseFromTrayMenu returns, so shownInside records the
  // state within the nested loop.
  os.Dialogs().WhileOpen([&] {
    os.Instance().AnotherCopyStarts();
    shownInside = os.Window().Visible();
  });
  ChooseFromTrayMenu({"Skins", "broken"});

  // Without a box the callback would not have run, and shownInside would say nothing about the
  // notice.
  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  EXPECT_TRUE(shownInside);
  EXPECT_TRUE(os.Window().Visible());
  const std::int64_t frames = os.Window().FrameCount();
  Advance(220);
  EXPECT_GT(os.Window().FrameCount(), frames) << "the shown widget goes on drawing";
}

// ---------------------------------------------------------------- nothing to bring forward

enum class Moment { kDuringCreation, kAfterExit };

class NothingToBringTest : public SingleCopyTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(NothingToBringTest, ALaterStartChangesNothing) {
  int foregrounds = 0;
  std::vector<bool> visibleCalls;
  if (GetParam() == Moment::kDuringCreation) {
    // A box while the window is being made: its nested loop hears the start.
    os.Window().FailMakeLayered(platform::Failure{1234, "The window cannot be layered.\r\n"});
    // The counts are read inside the callback because creation is already under way there; the
    // notice must leave them as they are at that very moment.
    os.Dialogs().WhileOpen([&] {
      foregrounds = os.Window().ForegroundCount();
      visibleCalls = os.Window().VisibleCalls();
      os.Instance().AnotherCopyStarts();
      EXPECT_EQ(os.Window().ForegroundCount(), foregrounds);
      EXPECT_EQ(os.Window().VisibleCalls(), visibleCalls);
    });
    Start();
    // Proves that the box opened, and with it that the checks in the callback were made.
    ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
    // The creation went on to the one first show.
    EXPECT_EQ(os.Window().VisibleCalls(), std::vector<bool>{true});
    EXPECT_EQ(os.Window().ForegroundCount(), 1);
  } else {
    Start();
    ChooseFromTrayMenu({"Exit"});
    // The notice has to come after the request to quit, or this would be the ordinary case of a
    // running widget.
    ASSERT_TRUE(os.Loop().QuitRequested());
    foregrounds = os.Window().ForegroundCount();
    visibleCalls = os.Window().VisibleCalls();
    os.Instance().AnotherCopyStarts();
    EXPECT_EQ(os.Window().ForegroundCount(), foregrounds);
    EXPECT_EQ(os.Window().VisibleCalls(), visibleCalls);
  }
  // At neither moment may the notice lead to a second window or tray icon.
  EXPECT_EQ(os.Window().CreateCount(), 1);
  EXPECT_EQ(os.Tray().AddCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Moments, NothingToBringTest, ::testing::Values(Moment::kDuringCreation, Moment::kAfterExit),
                         [](const auto& tpi) {
                           return std::string(tpi.param == Moment::kDuringCreation ? "DuringCreation" : "AfterExit");
                         });

}  // namespace
}  // namespace pinewick::testing
