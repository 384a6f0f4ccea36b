/*
 * Drives the widget through a simulated platform from start to exit and checks what it asked of
 * that platform: calls counted, arguments logged, settings written. The tests act by tray clicks,
 * menu choices and close requests, and many compare a counter with its value from before the act,
 * so that only the step's own effect is measured. LifecycleTest ends a program that is still
 * running after the test and then checks that no registry key was left open. Parameterised
 * fixtures built on it repeat a test for two starting states or two ways of closing.
 */
#include <string>
#include <vector>

#include "app/app_fixture.h"

namespace pinewick::testing {
namespace {

// One save writes this many values. A setting added to the save changes this number and the total
// of 66 in the first-start tests.
constexpr int kSettingsValueCount = 33;

class LifecycleTest : public AppTest {
 protected:
  // The program has to end before the check, because the exit itself writes settings and must
  // close its key too.
  void TearDown() override {
    if (Started()) Finish();
    ExpectNoOpenRegistryKeys();
  }

  // Writes to the settings section since the log was cleared.
  std::vector<RegChange> SettingsWrites() {
    // The log also holds writes to other keys, such as the startup entry, so the settings are
    // picked out by key.
    std::vector<RegChange> writes;
    for (const RegChange& change : os.Registry().Log()) {
      if (change.key == kSettingsKey) writes.push_back(change);
    }
    return writes;
  }
};

// ---------------------------------------------------------------- start

TEST_F(LifecycleTest, StartHidesTheApplicationWindowAndShowsTheWidgetOnTop) {
  Start();
  EXPECT_TRUE(os.AppWindow().Hidden());
  EXPECT_TRUE(os.Tray().Added());
  EXPECT_EQ(os.Tray().Hint(), "Pinewick: 9 days to Christmas");
  EXPECT_EQ(os.Window().Desc().caption, "Pinewick");
  EXPECT_EQ(os.Window().Desc().minWidth, 32);
  EXPECT_EQ(os.Window().Desc().minHeight, 32);
  EXPECT_TRUE(os.Window().Layered());
  // The whole list of calls is compared, so a second show or a brief hide during the start would
  // fail here.
  EXPECT_EQ(os.Window().VisibleCalls(), std::vector<bool>{true});
  EXPECT_EQ(os.Window().OwnerToDesktopCount(), 1);
  EXPECT_EQ(os.Window().TopmostCalls(), std::vector<bool>{true});
  EXPECT_EQ(os.Window().ForegroundCount(), 1);
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(LifecycleTest, ActivationHidesTheApplicationWindowAndTakesItOffTheTaskBar) {
  ASSERT_TRUE(os.AppWindow().OnTaskBar());
  Start();
  // Hidden at start and again at the activation that the show's foreground request brings.
  EXPECT_EQ(os.AppWindow().HideCount(), 2);
  EXPECT_FALSE(os.AppWindow().OnTaskBar());

  // The start has already hidden the window, so the counts are taken here and only the
  // activation's share is tested.
  const int hidesBefore = os.AppWindow().HideCount();
  const int leavesBefore = os.AppWindow().LeaveTaskBarCount();
  os.Window().Activate();
  EXPECT_EQ(os.AppWindow().HideCount(), hidesBefore + 1);
  EXPECT_EQ(os.AppWindow().LeaveTaskBarCount(), leavesBefore + 1);
}

TEST_F(LifecycleTest, MouseMovementStartsTheSystemMove) {
  Start();
  EXPECT_EQ(os.Window().SystemMoveCount(), 0);
  os.Window().MouseMove();
  EXPECT_EQ(os.Window().SystemMoveCount(), 1);
  os.Window().MouseMove();
  EXPECT_EQ(os.Window().SystemMoveCount(), 2);
  EXPECT_TRUE(os.Window().Visible());
}

TEST_F(LifecycleTest, AFailingLayeredStyleIsReportedAndCreationGoesOn) {
  // Set before Start, because the style is applied while the window is created. The text ends in
  // dots, blanks and a line break to show that the box trims them all, leaving "The window cannot
  // be layered".
  os.Window().FailMakeLayered(platform::Failure{1234, "The window cannot be layered. . .\r\n \t"});
  Start();

  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  EXPECT_EQ(os.Dialogs().Boxes()[0].caption, "Pinewick");
  EXPECT_EQ(os.Dialogs().Boxes()[0].text, "The window cannot be layered");
  EXPECT_EQ(os.Dialogs().Boxes()[0].icon, platform::BoxIcon::kNone);
  // Everything after the style was still set up.
  EXPECT_EQ(W().sSkinName, "snow");
  EXPECT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().sSoundName, "JingleBells");
  EXPECT_EQ(W().bmpStar.Width(), 20);
  EXPECT_TRUE(os.Window().Visible());
  // The refresh timer still runs after the failure: 220 on the clock brings exactly one more
  // frame.
  const std::int64_t frames = os.Window().FrameCount();
  Advance(220);
  EXPECT_EQ(os.Window().FrameCount(), frames + 1);
}

// ---------------------------------------------------------------- tray icon

TEST_F(LifecycleTest, LeftClicksHideAndShowAndEveryShowRunsTheShowSequence) {
  Start();
  const int owners = os.Window().OwnerToDesktopCount();
  const int foregrounds = os.Window().ForegroundCount();
  // Without this the writes of the start would be counted with the 33 of the hide.
  os.Registry().ClearLog();

  os.Tray().LeftClick();
  EXPECT_FALSE(os.Window().Visible());
  EXPECT_EQ(os.Window().OwnerToDesktopCount(), owners + 1);
  EXPECT_EQ(SettingsWrites().size(), static_cast<std::size_t>(kSettingsValueCount));
  // Hidden, the refresh ticks present nothing.
  const std::int64_t frames = os.Window().FrameCount();
  // Long enough for several refreshes, as 220 is enough for one.
  Advance(1000);
  EXPECT_EQ(os.Window().FrameCount(), frames);

  os.Tray().LeftClick();
  EXPECT_TRUE(os.Window().Visible());
  // Once by the click, once by the show sequence.
  EXPECT_EQ(os.Window().OwnerToDesktopCount(), owners + 3);
  // One entry for each show and none for the hide: the topmost state is applied only when the
  // window appears.
  EXPECT_EQ(os.Window().TopmostCalls(), (std::vector<bool>{true, true}));
  EXPECT_EQ(os.Window().ForegroundCount(), foregrounds + 1);
  EXPECT_GT(os.Window().FrameCount(), frames);
  EXPECT_EQ(os.Window().VisibleCalls(), (std::vector<bool>{true, false, true}));
}

// The parameter says whether the widget is visible when the double click comes.
class DoubleClickTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DoubleClickTest, TogglesTwiceAndSetsTheOwnerEachTime) {
  const bool startVisible = GetParam();
  Start();
  // Start leaves the widget visible, so one click brings it to the hidden state.
  if (!startVisible) os.Tray().LeftClick();
  const auto calls = os.Window().VisibleCalls().size();
  const int owners = os.Window().OwnerToDesktopCount();

  os.Tray().DoubleClick();

  EXPECT_EQ(os.Window().Visible(), startVisible);
  // Cuts off the calls made before the double click. From visible the rest must be false, true;
  // from hidden it must be true, false.
  const std::vector<bool> after(os.Window().VisibleCalls().begin() + static_cast<std::ptrdiff_t>(calls),
                                os.Window().VisibleCalls().end());
  EXPECT_EQ(after, (std::vector<bool>{!startVisible, startVisible}));
  // The click sets it, and so does the show, whichever of the two toggles it is.
  EXPECT_EQ(os.Window().OwnerToDesktopCount(), owners + 2);
  EXPECT_EQ(os.Menus().ShownCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(FromBothStates, DoubleClickTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "Visible" : "Hidden");
                         });

TEST_F(LifecycleTest, RightAndMiddleClicksNeverToggle) {
  Start();
  // Plain auto makes a copy, so later calls cannot change the list that is compared below.
  const auto calls = os.Window().VisibleCalls();
  const int owners = os.Window().OwnerToDesktopCount();

  os.Tray().RightClick({640, 1000});
  EXPECT_EQ(os.Menus().ShownCount(), 1);
  EXPECT_EQ(os.Menus().LastPosition(), (platform::Point{640, 1000}));
  // Windows closes a popup menu on a click elsewhere only if the menu's owner is in the
  // foreground, so that request must come with the menu.
  EXPECT_EQ(os.Tray().ForegroundForMenuCount(), 1);
  os.Tray().MiddleClick();
  EXPECT_EQ(os.Menus().ShownCount(), 1);
  EXPECT_EQ(os.Window().VisibleCalls(), calls);
  EXPECT_TRUE(os.Window().Visible());

  os.Tray().LeftClick();  // hidden now: neither click shows it again
  const auto hiddenCalls = os.Window().VisibleCalls();
  os.Tray().RightClick({640, 1000});
  os.Tray().MiddleClick();
  EXPECT_EQ(os.Menus().ShownCount(), 2);
  EXPECT_EQ(os.Window().VisibleCalls(), hiddenCalls);
  EXPECT_FALSE(os.Window().Visible());
  // Only the left click set the owner.
  EXPECT_EQ(os.Window().OwnerToDesktopCount(), owners + 1);
}

TEST_F(LifecycleTest, ShowHideFromTheMenuToggles) {
  Start();
  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_FALSE(os.Window().Visible());
  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_TRUE(os.Window().Visible());
  EXPECT_EQ(os.Window().VisibleCalls(), (std::vector<bool>{true, false, true}));
  // The item toggles the window but never carries a mark of its own, whichever state the window is
  // in.
  EXPECT_FALSE(W().ShowHide1->Checked());
}

// ---------------------------------------------------------------- always on top

class OnTopTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

// The state is stored as the text "True" or "False" and has to be in the registry before Start
// reads it.
TEST_P(OnTopTest, TheStoredStateIsAppliedAtEveryShowAndTheMenuTogglesIt) {
  const bool onTop = GetParam();
  os.Registry().SetString(kSettingsKey, "OnTop1_Checked", onTop ? "True" : "False");
  Start();
  EXPECT_EQ(os.Window().TopmostCalls(), std::vector<bool>{onTop});

  os.Tray().LeftClick();
  os.Tray().LeftClick();
  EXPECT_EQ(os.Window().TopmostCalls(), (std::vector<bool>{onTop, onTop}));

  ChooseFromTrayMenu({"Settings", "Always On Top"});
  // The menu choice takes effect at once, without waiting for the next show, so a third call
  // appears with the opposite value.
  EXPECT_EQ(os.Window().TopmostCalls(), (std::vector<bool>{onTop, onTop, !onTop}));
  EXPECT_EQ(os.Window().Topmost(), !onTop);
  EXPECT_EQ(W().OnTop1->Checked(), !onTop);
}

INSTANTIATE_TEST_SUITE_P(Stored, OnTopTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return std::string(p.param ? "OnTop" : "NotOnTop");
                         });

// ---------------------------------------------------------------- exit

enum class CloseBy { kExitItem, kSystemRequest };

// Runs each exit test once through the menu and once through a close request from the system,
// which must end in the same writes.
class ExitTest : public LifecycleTest, public ::testing::WithParamInterface<CloseBy> {
 protected:
  void CloseNow() {
    if (GetParam() == CloseBy::kExitItem) {
      ChooseFromTrayMenu({"Exit"});
    } else {
      os.Window().RequestClose();
    }
  }
};

TEST_P(ExitTest, AVisibleWindowSavesTwice) {
  Start();
  // From here the log holds only what closing and ending the program write.
  os.Registry().ClearLog();
  CloseNow();
  EXPECT_TRUE(os.Loop().QuitRequested());
  // The close query saved; the window stays up until the program ends.
  EXPECT_EQ(SettingsWrites().size(), static_cast<std::size_t>(kSettingsValueCount));
  EXPECT_TRUE(os.Window().Visible());
  Finish();

  const std::vector<RegChange> writes = SettingsWrites();
  ASSERT_EQ(writes.size(), static_cast<std::size_t>(2 * kSettingsValueCount));
  // Pairs each write of the first save with its counterpart 33 places on, 0 with 33 up to 32 with
  // 65. The same values must be saved in the same order.
  for (int i = 0; i < kSettingsValueCount; ++i) {
    EXPECT_EQ(writes[static_cast<std::size_t>(i)].name, writes[static_cast<std::size_t>(i + kSettingsValueCount)].name);
    if (writes[static_cast<std::size_t>(i)].name == "Visible") {
      // Both saves store "0", including the first, which is made while the window is still
      // visible.
      EXPECT_EQ(writes[static_cast<std::size_t>(i)].value, StringValue("0"));
      EXPECT_EQ(writes[static_cast<std::size_t>(i + kSettingsValueCount)].value, StringValue("0"));
    }
  }
  // The full log is no longer than the settings writes, so the exit touched no other key.
  EXPECT_EQ(os.Registry().Log().size(), writes.size());
  EXPECT_EQ(os.Window().DestroyCount(), 1);
  EXPECT_FALSE(os.Tray().Added());
  EXPECT_EQ(os.Tray().RemoveCount(), 1);
}

TEST_P(ExitTest, AHiddenWindowSavesOnce) {
  Start();
  os.Tray().LeftClick();
  const auto calls = os.Window().VisibleCalls();
  os.Registry().ClearLog();
  CloseNow();
  Finish();

  // Only the close query saves here. The window is already hidden, so ending the program brings no
  // further hide and no second save, and the visibility calls stay as they were.
  EXPECT_EQ(os.Registry().Log().size(), static_cast<std::size_t>(kSettingsValueCount));
  EXPECT_EQ(SettingsWrites().size(), static_cast<std::size_t>(kSettingsValueCount));
  EXPECT_EQ(RegistryText("Visible"), "0");
  EXPECT_EQ(os.Window().VisibleCalls(), calls);
  EXPECT_EQ(os.Window().DestroyCount(), 1);
  EXPECT_FALSE(os.Tray().Added());
}

INSTANTIATE_TEST_SUITE_P(Ways, ExitTest, ::testing::Values(CloseBy::kExitItem, CloseBy::kSystemRequest),
                         [](const ::testing::TestParamInfo<CloseBy>& p) {
                           return std::string(p.param == CloseBy::kExitItem ? "ExitItem" : "SystemRequest");
                         });

TEST_F(LifecycleTest, DestructionFreesThePicturesItHolds) {
  Start();
  ASSERT_NE(W().pngSkin, nullptr);
  ASSERT_NE(W().bmpSkin, nullptr);
  TfrmOrvelCountdownClock& window = W();
  // Destroy ends the platform window but not the object, so its fields can still be read through
  // the reference. They must be empty and not point at freed pictures.
  window.Destroy();
  EXPECT_EQ(window.pngSkin, nullptr);
  EXPECT_EQ(window.bmpSkin, nullptr);
  EXPECT_EQ(window.bmpStar.Width(), 0);
  EXPECT_EQ(os.Window().DestroyCount(), 1);
}

}  // namespace
}  // namespace pinewick::testing
