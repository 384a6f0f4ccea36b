/*
 * Runs the whole program against a simulated system and checks how its settings travel to and from
 * the registry. A test puts values into the section, starts the program, and then compares the
 * window, the menu marks and the message boxes with what was stored. Hiding the window saves and
 * showing it restores, so most tests move between the two with clicks on the tray icon. Order
 * matters throughout: values meant for the first restore must be stored before the start, and
 * values changed later must be stored after a hide, whose save would overwrite them.
 */
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "countdown/date_time.h"
#include "support/saved_names.h"

namespace pinewick::testing {
namespace {

constexpr const char* kRootKey = "Software\\Quillmark\\Pinewick";


// The two fonts differ in colour alone. A restore that finds no FontColor gives 0xFFFFFF, while a
// skipped restore or a FontColor of the wrong type leaves the designed 0x4080FF in place.
const Font kDesignedFont{"DS-Digital", 15, 0, 0x4080FF};
const Font kDefaultStoredFont{"DS-Digital", 15, 0, 0xFFFFFF};

class SettingsTest : public AppTest {
 protected:
  // The program is ended before the key check because its destruction can save once more, and that
  // save has to close its keys too. A test that never started the program has nothing to finish.
  void TearDown() override {
    if (Started()) Finish();
    ExpectNoOpenRegistryKeys();
  }

  void Store(const std::string& name, const std::string& text) { os.Registry().SetString(kSettingsKey, name, text); }
  // Puts a number where the program expects text, which is how the tests produce a value of the
  // wrong type.
  void StoreDword(const std::string& name, std::uint32_t number) {
    os.Registry().SetDword(kSettingsKey, name, number);
  }

  // The names of the values the program wrote or deleted since the log was cleared.
  std::vector<std::string> LoggedNames() {
    // Order and repeats are kept, so comparing the result with kSavedNames also catches a value
    // written twice or out of turn.
    std::vector<std::string> names;
    for (const RegChange& change : os.Registry().Log()) names.push_back(change.name);
    return names;
  }

  // One click switches between shown and hidden. From a shown window the first click hides and
  // saves, the second shows and restores.
  void ToggleFromTray() { os.Tray().LeftClick(); }
};

// ---------------------------------------------------------------- first start

TEST_F(SettingsTest, FirstStartUsesTheDesignAndStoresNothingBeforeTheFirstSave) {
  Start();

  // With no position stored the window stays at its designed corner, and no placement call is made
  // at all.
  EXPECT_EQ(os.Window().Bounds().left, 366);
  EXPECT_EQ(os.Window().Bounds().top, 211);
  EXPECT_TRUE(os.Window().PlacementCalls().empty());
  const std::map<std::string, bool> expectedMarks = {
      {"chbStartup", true},  {"OnTop1", true},       {"DisplayShadow1", true},
      {"EveryHour1", true},  {"ShowRandomStars1", true}, {"Christmas1", true},
      {"ShowDays1", true},   {"EveryHalfHour1", false}, {"Never1", false},
      {"NewYear1", false},   {"ChristmasJanuary71", false}, {"ChristmasDecember2420071", false},
      {"ShowHide1", false},
  };
  for (const auto& [name, checked] : expectedMarks) {
    const ui::MenuItem* item = W().PopupMenu1.Items().FindByName(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->Checked(), checked) << name;
  }
  EXPECT_EQ(W().sSkinName, "snow");
  EXPECT_EQ(W().sSoundName, "JingleBells");
  EXPECT_EQ(W().Font(), kDefaultStoredFont);
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
  EXPECT_EQ(W().Hint(), "Till Christmas - December 25 2026");

  // The key exists from the first restore on, its section only from the first save.
  EXPECT_TRUE(os.Registry().KeyExists(kRootKey));
  EXPECT_FALSE(os.Registry().KeyExists(kSettingsKey));
  // The only change logged by a first start is the Run entry, which goes with the checked
  // chbStartup mark. The path is stored in quotes because it contains a space.
  ASSERT_EQ(os.Registry().Log().size(), 1u);
  EXPECT_EQ(os.Registry().Log()[0].key, kRunKey);
  EXPECT_EQ(os.Registry().GetString(kRunKey, "pinewick"), "\"C:\\Program Files\\Pinewick\\pinewick.exe\"");
  EXPECT_TRUE(MessageTexts().empty());
}

// ---------------------------------------------------------------- save

TEST_F(SettingsTest, HideWritesEveryValueInOrder) {
  Start();
  // Drops the Run entry logged during the start, so that the log holds nothing but the save made
  // by the hide.
  os.Registry().ClearLog();
  ToggleFromTray();
  ASSERT_FALSE(os.Window().Visible());

  ASSERT_EQ(LoggedNames(), kSavedNames);
  // The stored right and bottom edges are the corner plus the size of the picture last drawn, so
  // they are computed here instead of being fixed numbers.
  const Surface& shown = os.Window().LastFrame().picture;
  const std::string normPos =
      "366,211," + std::to_string(366 + shown.Width()) + "," + std::to_string(211 + shown.Height());
  // Numbers are stored as decimal text: the colour 0xFFFFFF becomes 16777215. Names with a suffix
  // carry the screen size, and Visible is already 0 because the save belongs to the hide. This map
  // checks contents only; the order was checked against kSavedNames above.
  const std::map<std::string, std::string> expected = {
      {"FormVersion", "0"},
      {"Flags", "0"},
      {"ShowCmd", "1"},
      {"PixelsPerInch", "96"},
      {"MinMaxPos(1280x1024)", "-1,-1,-1,-1"},
      {"MinMaxPos", "-1,-1,-1,-1"},
      {"NormPos(1280x1024)", normPos},
      {"NormPos", normPos},
      {"Visible", "0"},
      {"chbStartup_Checked", "True"},
      {"DisplayShadow1_Checked", "True"},
      {"OnTop1_Checked", "True"},
      {"ShowHide1_Checked", "False"},
      {"EveryHalfHour1_Checked", "False"},
      {"EveryHour1_Checked", "True"},
      {"Never1_Checked", "False"},
      {"ShowRandomStars1_Checked", "True"},
      {"Christmas1_Checked", "True"},
      {"ChristmasJanuary71_Checked", "False"},
      {"NewYear1_Checked", "False"},
      {"ChristmasDecember2420071_Checked", "False"},
      {"ShowDays1_Checked", "True"},
      {"GreetOnTheDay1_Checked", "True"},
      {"MyEvent1_Checked", "False"},
      {"foundPlace", ""},
      {"SelectedWeather", "0"},
      {"sSkinName", "snow"},
      {"sSoundName", "JingleBells"},
      {"FontName", "DS-Digital"},
      {"FontSize", "15"},
      {"FontColor", "16777215"},
      {"FontStyle", "0"},
      {"SizePercent", "100"},
  };
  for (const RegChange& change : os.Registry().Log()) {
    EXPECT_EQ(change.key, kSettingsKey) << change.name;
    ASSERT_TRUE(change.value.has_value()) << change.name;
    EXPECT_EQ(change.value->type, platform::RegType::kString) << change.name;
    EXPECT_EQ(RegistryText(change.name), expected.at(change.name)) << change.name;
  }
  // The log shows what was written, this shows what the section holds afterwards: the same names
  // and no others.
  EXPECT_EQ(os.Registry().ValueNames(kSettingsKey), kSavedNames);
}

TEST_F(SettingsTest, AMinimizedApplicationIsSavedAsShownMinimized) {
  Start();
  // The state of the application's window decides here, not that of the widget. 2 is the Windows
  // show command for minimized, where the ordinary hide stores 1.
  os.AppWindow().SetMinimized(true);
  ToggleFromTray();
  EXPECT_EQ(RegistryText("ShowCmd"), "2");
}

// ---------------------------------------------------------------- restore at the next show

TEST_F(SettingsTest, ShowRestoresWhatWasChangedWhileHidden) {
  Start();
  // The hide comes first because its save would overwrite the values stored below. It also leaves
  // EveryHour1 and Christmas1 stored as True, so each of the two groups now has two checked items.
  ToggleFromTray();
  Store("sSkinName", "white");
  Store("sSoundName", "Carol");
  Store("FontName", "Courier zero=11");
  Store("FontSize", "12");
  Store("FontColor", "255");
  Store("FontStyle", "3");
  Store("DisplayShadow1_Checked", "False");
  Store("Never1_Checked", "True");
  Store("NewYear1_Checked", "True");
  Store("foundPlace", "Oslo");
  Store("SelectedWeather", "-7");
  const std::int64_t framesBefore = os.Window().FrameCount();
  const int heightBefore = os.Window().LastFrame().picture.Height();

  ToggleFromTray();

  ASSERT_TRUE(os.Window().Visible());
  EXPECT_EQ(W().sSkinName, "white");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_EQ(W().bmpSkin->Height(), 160);
  EXPECT_EQ(W().sSoundName, "Carol");
  // FontStyle 3 is bold plus italic, and FontColor 255 is 0x0000FF.
  EXPECT_EQ(W().Font(), (Font{"Courier zero=11", 12, kFontBold | kFontItalic, 0x0000FF}));
  EXPECT_FALSE(W().DisplayShadow1->Checked());
  // EveryHour1 and Christmas1 are still stored as True, yet they end up unchecked: the mark
  // restored later in a group clears the earlier one.
  EXPECT_TRUE(W().Never1->Checked());
  EXPECT_FALSE(W().EveryHour1->Checked());
  EXPECT_TRUE(W().NewYear1->Checked());
  EXPECT_FALSE(W().Christmas1->Checked());
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 1, 1));
  EXPECT_EQ(W().sFoundPlace, "Oslo");
  EXPECT_EQ(W().iSelectedWeather, -7);
  // The restore redraws at once with the new skin, the new font and the new
  // due date: its "0" is 11 pixels wide, so the caption's slot outgrows the
  // 120 pixels of the skin.
  ASSERT_GT(os.Window().FrameCount(), framesBefore);
  // Two characters of the caption do not count towards its width. The slot passes 120 pixels from
  // 11 counted characters on (11 * 11 = 121), that is, from a text of 13.
  const int slot = 11 * (static_cast<int>(W().sCountdownText.size()) - 2);
  ASSERT_GT(slot, 120);
  EXPECT_EQ(os.Window().LastFrame().picture.Width(), slot);
  EXPECT_LT(os.Window().LastFrame().picture.Height(), heightBefore - 140) << "160 rows of skin, a smaller caption";

  // Carried through to the next save unchanged.
  ToggleFromTray();
  // The second save must write the restored state, including the marks that were cleared by their
  // group and not by a stored False.
  EXPECT_EQ(RegistryText("foundPlace"), "Oslo");
  EXPECT_EQ(RegistryText("SelectedWeather"), "-7");
  EXPECT_EQ(RegistryText("sSkinName"), "white");
  EXPECT_EQ(RegistryText("FontColor"), "255");
  EXPECT_EQ(RegistryText("FontStyle"), "3");
  EXPECT_EQ(RegistryText("Christmas1_Checked"), "False");
  EXPECT_EQ(RegistryText("NewYear1_Checked"), "True");
  EXPECT_EQ(RegistryText("EveryHour1_Checked"), "False");
}

TEST_F(SettingsTest, FontValuesRestoreAsStoredAndBadNumbersFallBackSilently) {
  Store("FontName", "Garamond");
  Store("FontSize", "abc");
  Store("FontColor", "255");
  // 259 is 256 + 3, so masking leaves 3, bold and italic.
  Store("FontStyle", "259");  // only the low eight bits are style bits
  Start();
  // The size "abc" is text, so its type is right; it merely fails to convert. Such a value takes
  // the default of 15 without a message, and the other font values are still used.
  EXPECT_EQ(W().Font(), (Font{"Garamond", 15, kFontBold | kFontItalic, 0x0000FF}));
  EXPECT_TRUE(MessageTexts().empty());
}

// A missing file leads to the white skin, and the stored name is replaced by the next save. This
// differs from a skin name of the wrong type, which leaves the designed snow, and from a damaged
// file, which keeps its name.
TEST_F(SettingsTest, AStoredSkinWithoutAFileFallsBackToWhiteAndIsSavedSo) {
  Store("sSkinName", "aurora");
  Start();
  EXPECT_EQ(W().sSkinName, "white");
  ToggleFromTray();
  EXPECT_EQ(RegistryText("sSkinName"), "white");
}

// ---------------------------------------------------------------- check marks

struct MarkCase {
  // Written to both marks before the start. When the text is understood, both results below are
  // equal; when it is not, each mark keeps its design, so they read true and false.
  const char* stored;
  // The same text goes to an item checked by design and to one that is not.
  bool designedCheckedAfter;
  bool designedUncheckedAfter;
};

class MarkRestoreTest : public SettingsTest, public ::testing::WithParamInterface<MarkCase> {};

// DisplayShadow1 is checked by design and ChristmasJanuary71 is not. Testing one alone could not
// tell an ignored text from one that happens to agree with the design.
TEST_P(MarkRestoreTest, OnlyTrueOrFalseInAnyCaseAndPaddingChangesAMark) {
  Store("DisplayShadow1_Checked", GetParam().stored);
  Store("ChristmasJanuary71_Checked", GetParam().stored);
  Start();
  EXPECT_EQ(W().DisplayShadow1->Checked(), GetParam().designedCheckedAfter);
  EXPECT_EQ(W().ChristmasJanuary71->Checked(), GetParam().designedUncheckedAfter);
  EXPECT_TRUE(MessageTexts().empty());
}

// Blanks, tabs and line ends are dropped around the word but not inside it, so "Tru e" is ignored.
// The whole word must match, which rules out "Truest", and digits are not taken as marks.
INSTANTIATE_TEST_SUITE_P(Texts, MarkRestoreTest,
                         ::testing::Values(MarkCase{"True", true, true}, MarkCase{"true", true, true},
                                           MarkCase{"TRUE", true, true}, MarkCase{" True ", true, true},
                                           MarkCase{"\tTrue\r\n", true, true}, MarkCase{"False", false, false},
                                           MarkCase{"fAlSe", false, false}, MarkCase{"  FALSE", false, false},
                                           MarkCase{"1", true, false}, MarkCase{"0", true, false},
                                           MarkCase{"yes", true, false}, MarkCase{"", true, false},
                                           MarkCase{"Tru e", true, false}, MarkCase{"Truest", true, false}));

TEST_F(SettingsTest, ShowDaysRemainingIsStoredAndComesBackAfterARestart) {
  Start();
  ASSERT_TRUE(W().ShowDays1->Checked()) << "checked while no value is stored";
  ChooseFromTrayMenu({"Settings", "Show Days Remaining"});
  ASSERT_FALSE(W().ShowDays1->Checked());
  // The hide saves the cleared mark and the next show reads it back. Without a stored value the
  // item would come up checked again after the restart.
  ToggleFromTray();
  EXPECT_EQ(RegistryText("ShowDays1_Checked"), "False");
  ToggleFromTray();
  EXPECT_FALSE(W().ShowDays1->Checked());
  Restart();
  EXPECT_FALSE(W().ShowDays1->Checked());

  ChooseFromTrayMenu({"Settings", "Show Days Remaining"});
  // There is no hide between the choice and the restart, so the mark can survive only if ending
  // the program saves it.
  Restart();
  EXPECT_TRUE(W().ShowDays1->Checked());
  EXPECT_EQ(RegistryText("ShowDays1_Checked"), "True");
}

// The chime items exclude one another. Both marks are stored as True, and restoring Never1 after
// EveryHour1 clears the first one, so exactly one stays checked.
TEST_F(SettingsTest, TwoCheckedChimeChoicesKeepTheLaterOne) {
  Store("EveryHour1_Checked", "True");
  Store("Never1_Checked", "True");
  Start();
  EXPECT_FALSE(W().EveryHour1->Checked());
  EXPECT_FALSE(W().EveryHalfHour1->Checked());
  EXPECT_TRUE(W().Never1->Checked());
}

TEST_F(SettingsTest, AMarkOfTheWrongTypeIsIgnoredAndTheOthersStillRestore) {
  // A numeric 0 is not read as False: the mark keeps its designed state, and unlike most other
  // values of the wrong type it raises no message.
  StoreDword("OnTop1_Checked", 0);
  Store("ShowRandomStars1_Checked", "False");
  Start();
  EXPECT_TRUE(W().OnTop1->Checked());
  EXPECT_FALSE(W().ShowRandomStars1->Checked());
  EXPECT_TRUE(MessageTexts().empty());
  ToggleFromTray();
  // The save replaces the number with text, after which the value is readable again.
  EXPECT_EQ(os.Registry().Get(kSettingsKey, "OnTop1_Checked"), StringValue("True"));
}

// ---------------------------------------------------------------- placement

struct PlacementCase {
  const char* label;
  std::map<std::string, std::string> stored;
  int screenWidth;
  int screenHeight;
  std::optional<platform::Point> expectedTopLeft;  // nullopt: no placement applied
};

class PlacementRestoreTest : public SettingsTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementRestoreTest, OnlyTheStoredTopLeftCornerCounts) {
  for (const auto& [name, text] : GetParam().stored) Store(name, text);
  // Set before the start because the screen size selects which suffixed value is looked up during
  // the restore.
  os.Screen().SetSize(GetParam().screenWidth, GetParam().screenHeight);
  Start();

  const auto& calls = os.Window().PlacementCalls();
  // The final corner alone would not separate the cases: a stored MinMaxPos without NormPos also
  // ends at 366,211, but through a placement call. Hence the check on the calls themselves.
  if (!GetParam().expectedTopLeft) {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(os.Window().LastFrame().topLeft, (platform::Point{366, 211}));
    return;
  }
  const platform::Point at = *GetParam().expectedTopLeft;
  // The restore places the window once. For a stored 100,200,5,5 the rectangle is 100,200,496,553,
  // from the designed 396 by 353.
  ASSERT_EQ(calls.size(), 1u);
  // The designed size, whatever right and bottom were stored.
  EXPECT_EQ(calls[0].normalPosition, (platform::Rect{at.x, at.y, at.x + 396, at.y + 353}));
  EXPECT_EQ(os.Window().LastFrame().topLeft, at);
  EXPECT_TRUE(os.Window().Visible());
}

// The value suffixed with the current screen size is tried first, then the plain one, and a value
// for another size is not used. Words are split at blanks and commas, a word that is no number
// counts as 0, and two words are enough for the corner. A stored density other than the current 96
// drops the placement, while a missing one does not.
INSTANTIATE_TEST_SUITE_P(
    Positions, PlacementRestoreTest,
    ::testing::Values(
        PlacementCase{"RightAndBottomIgnored", {{"NormPos", "100,200,5,5"}}, 1280, 1024, platform::Point{100, 200}},
        PlacementCase{"SuffixedPreferred",
                      {{"NormPos(1280x1024)", "40,50,60,70"}, {"NormPos", "100,200,5,5"}},
                      1280,
                      1024,
                      platform::Point{40, 50}},
        PlacementCase{"EmptySuffixedFallsBack",
                      {{"NormPos(1280x1024)", ""}, {"NormPos", "100,200,5,5"}},
                      1280,
                      1024,
                      platform::Point{100, 200}},
        PlacementCase{"ResolutionChosen",
                      {{"NormPos(1024x768)", "1,2,3,4"}, {"NormPos(1280x1024)", "40,50,60,70"}, {"NormPos", "9,9,9,9"}},
                      1024,
                      768,
                      platform::Point{1, 2}},
        PlacementCase{"UnseenResolutionTakesTheLatest",
                      {{"NormPos(1280x1024)", "40,50,60,70"}, {"NormPos", "9,8,7,6"}},
                      800,
                      600,
                      platform::Point{9, 8}},
        PlacementCase{"OtherResolutionOnly", {{"NormPos(800x600)", "40,50,60,70"}}, 1280, 1024, std::nullopt},
        PlacementCase{"SpacesAndCommasSplit", {{"NormPos", " 7 , 8"}}, 1280, 1024, platform::Point{7, 8}},
        PlacementCase{"NonNumericWordIsZero", {{"NormPos", "x,9,1,1"}}, 1280, 1024, platform::Point{0, 9}},
        PlacementCase{"MinMaxAloneKeepsTheRectangle", {{"MinMaxPos", "1,2,3,4"}}, 1280, 1024,
                      platform::Point{366, 211}},
        PlacementCase{"SamePixelsPerInch", {{"NormPos", "100,200,5,5"}, {"PixelsPerInch", "96"}}, 1280, 1024,
                      platform::Point{100, 200}},
        PlacementCase{"OtherPixelsPerInch", {{"NormPos", "100,200,5,5"}, {"PixelsPerInch", "120"}}, 1280, 1024,
                      std::nullopt}),
    [](const ::testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.label); });

TEST_F(SettingsTest, MinMaxPositionsAreTakenFromTheirValue) {
  // The first pair is the minimized position and the second the maximized one. The uneven blanks
  // and commas must not shift the numbers, so this reads as 1, 2, 3, 4.
  Store("MinMaxPos", "1 2,3 ,4");
  Store("NormPos", "100,200,5,5");
  Start();
  ASSERT_EQ(os.Window().PlacementCalls().size(), 1u);
  EXPECT_EQ(os.Window().PlacementCalls()[0].minPosition, (platform::Point{1, 2}));
  EXPECT_EQ(os.Window().PlacementCalls()[0].maxPosition, (platform::Point{3, 4}));
}

// A different density invalidates the coordinates only. The window stays at its designed corner
// while marks and names, which do not depend on pixels, are restored.
TEST_F(SettingsTest, OtherPixelsPerInchStillRestoresMarksAndValues) {
  Store("NormPos", "100,200,5,5");
  Store("PixelsPerInch", "120");
  Store("ShowRandomStars1_Checked", "False");
  Store("sSkinName", "white");
  Start();
  EXPECT_EQ(os.Window().Bounds().left, 366);
  EXPECT_EQ(os.Window().Bounds().top, 211);
  EXPECT_FALSE(W().ShowRandomStars1->Checked());
  EXPECT_EQ(W().sSkinName, "white");
}

// A borderless layered widget can only be shown normal: a stored maximized
// state clipped it, a minimized one hid it, at every start.
class ShowCmdRestoreTest : public SettingsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShowCmdRestoreTest, EveryStoredCommandGivesANormalWindowAndIsSavedSo) {
  Store("ShowCmd", GetParam());
  Start();
  EXPECT_EQ(os.Window().State(), platform::WindowState::kNormal);
  // The final state alone would miss a window that was maximized or minimized for a moment and
  // then set back, so every state call is checked as well.
  for (const platform::WindowState state : os.Window().StateCalls()) EXPECT_EQ(state, platform::WindowState::kNormal);
  ToggleFromTray();
  // The stored command is not carried over: the save writes the normal state, whatever was read.
  EXPECT_EQ(RegistryText("ShowCmd"), "1");
}

INSTANTIATE_TEST_SUITE_P(Commands, ShowCmdRestoreTest, ::testing::Values("2", "6", "7", "3", "1", "0", "max", "-5"));

// ---------------------------------------------------------------- stored version

TEST_F(SettingsTest, AVersionBelowZeroSkipsEverythingButAllowsSaving) {
  // A negative version makes the restore skip the rest of the section, so the values below must
  // leave no trace although each of them is valid.
  Store("FormVersion", "-1");
  Store("NormPos", "100,200,5,5");
  Store("ShowRandomStars1_Checked", "False");
  Store("sSkinName", "white");
  Store("FontColor", "255");
  Start();
  EXPECT_TRUE(os.Window().PlacementCalls().empty());
  EXPECT_TRUE(W().ShowRandomStars1->Checked());
  EXPECT_EQ(W().sSkinName, "snow");
  // The designed colour remains, not the white a restore uses when no colour is stored. The Run
  // entry is missing for the same reason: no restore took place.
  EXPECT_EQ(W().Font(), kDesignedFont);
  EXPECT_FALSE(os.Registry().Get(kRunKey, "pinewick").has_value());
  EXPECT_TRUE(MessageTexts().empty());

  os.Registry().ClearLog();
  ToggleFromTray();
  EXPECT_EQ(LoggedNames(), kSavedNames);
  // The save stores version 0 and the designed values over the user's, so the next restore is no
  // longer skipped.
  EXPECT_EQ(RegistryText("FormVersion"), "0");
  EXPECT_EQ(RegistryText("sSkinName"), "snow");
}

// ---------------------------------------------------------------- values of the wrong type

TEST_F(SettingsTest, AWrongTypedVersionAfterACompletedRestoreLeavesSavesAllowed) {
  Start();
  ToggleFromTray();
  // Stored while the window is hidden, so that a show and not the start meets the wrong type. A
  // restore has already completed by then.
  StoreDword("FormVersion", 0);
  ToggleFromTray();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid data type for 'FormVersion'"});

  // The reported version must not block saving: the next hide writes the full list and turns the
  // version back into text.
  os.Registry().ClearLog();
  ToggleFromTray();
  EXPECT_EQ(LoggedNames(), kSavedNames);
  EXPECT_EQ(os.Registry().Get(kSettingsKey, "FormVersion"), StringValue("0"));
}

// ---------------------------------------------------------------- one unusable value among the user's

// What a user set, as stored: every value differs from the design.
const std::vector<std::pair<std::string, std::string>> kUserValues = {
    {"NormPos", "100,200,5,5"},   {"MinMaxPos", "1,2,3,4"},         {"OnTop1_Checked", "False"},
    {"Never1_Checked", "True"},   {"NewYear1_Checked", "True"},     {"ShowRandomStars1_Checked", "False"},
    {"ShowDays1_Checked", "False"}, {"foundPlace", "Oslo"},          {"SelectedWeather", "12"},
    {"sSkinName", "frosty"},      {"sSoundName", "Carol"},          {"FontName", "Arial"},
    {"FontSize", "40"},           {"FontColor", "255"},             {"FontStyle", "3"},
};

struct UnusableCase {
  const char* label;
  const char* value;    // stored as a number where text belongs; nullptr: the skin file is bad instead
  bool reported;        // in the first show's box
  std::vector<std::uint8_t> skinFile;  // the bytes of "frosty.png" for the file cases
};

class UnusableValueTest : public SettingsTest, public ::testing::WithParamInterface<UnusableCase> {
 protected:
  // The user's values in use, but for the one that could not be used.
  void ExpectUserValuesInUse(const std::string& bad) {
    // In the file cases the name passed in is empty and matches no value below, so every stored
    // value is expected in use and only the picture differs.
    const bool fileBad = GetParam().value == nullptr;
    // Only the plain NormPos costs the position. If the suffixed one is unusable, the plain one
    // still supplies 100,200, and an unusable PixelsPerInch does not stop the placement either.
    EXPECT_EQ(os.Window().Bounds().left, bad == "NormPos" ? 366 : 100);
    EXPECT_EQ(os.Window().Bounds().top, bad == "NormPos" ? 211 : 200);
    EXPECT_EQ(W().OnTop1->Checked(), false);
    EXPECT_TRUE(W().Never1->Checked());
    EXPECT_TRUE(W().NewYear1->Checked());
    EXPECT_EQ(W().dDueDate, EncodeDate(2027, 1, 1));
    EXPECT_EQ(W().Hint(), "Till New Year - January 1 2027");
    EXPECT_FALSE(W().ShowRandomStars1->Checked());
    EXPECT_FALSE(W().ShowDays1->Checked());
    EXPECT_EQ(W().sFoundPlace, bad == "foundPlace" ? "" : "Oslo");
    EXPECT_EQ(W().iSelectedWeather, bad == "SelectedWeather" ? 0 : 12);
    EXPECT_EQ(W().sSkinName, bad == "sSkinName" ? "snow" : "frosty");
    ASSERT_NE(W().bmpSkin, nullptr);
    // The width tells which picture was loaded: 200 is snow, the design; 150 is the file made for
    // frosty; 120 is the white skin, drawn in place of a damaged file while the name stays frosty.
    EXPECT_EQ(W().bmpSkin->Width(), bad == "sSkinName" ? 200 : fileBad ? 120 : 150);
    EXPECT_EQ(W().sSoundName, bad == "sSoundName" ? "JingleBells" : "Carol");
    EXPECT_EQ(W().Font().name, bad == "FontName" ? "DS-Digital" : "Arial");
    EXPECT_EQ(W().Font().size, bad == "FontSize" ? 15 : 40);
    // A colour of the wrong type leaves the designed one, not the white that stands for a colour
    // never stored.
    EXPECT_EQ(W().Font().color, bad == "FontColor" ? 0x4080FFu : 0x0000FFu);
    EXPECT_EQ(W().Font().style, bad == "FontStyle" ? 0u : 3u);
  }
};

TEST_P(UnusableValueTest, CostsNoOtherValueAndTheBoxDoesNotComeBack) {
  const UnusableCase& c = GetParam();
  const std::string bad = c.value ? c.value : "";
  // The file must exist before the start. Without it the name itself would be replaced by white,
  // which is another case than the damaged file tested here.
  os.AddSkin("frosty", c.value ? MakeOpaquePng(150, 250, {200, 30, 30, 255}) : c.skinFile);
  for (const auto& [name, text] : kUserValues) Store(name, text);
  // Stored after the user's values so that it replaces the text of the same name. For names
  // outside that list, such as Flags, it adds a value.
  if (c.value) StoreDword(bad, 7);
  Start();

  ASSERT_EQ(os.Dialogs().Boxes().size(), c.reported ? 1u : 0u);
  if (c.reported) {
    const std::string& text = os.Dialogs().Boxes()[0].text;
    // The message has to name the culprit: the value in quotes, or the full path of the skin file.
    EXPECT_NE(text.find(c.value ? "'" + bad + "'" : os.SkinPath("frosty")), std::string::npos) << text;
    EXPECT_EQ(os.Dialogs().Boxes()[0].icon, platform::BoxIcon::kStop);
  }
  ExpectUserValuesInUse(bad);

  // The save gives back every value as the user set it, the unusable one valid.
  ToggleFromTray();
  for (const auto& [name, text] : kUserValues) {
    // The unusable value cannot come back as the user set it; its type is checked separately
    // below.
    if (name == bad) continue;
    if (name == "NormPos") {
      EXPECT_EQ(RegistryText(name).substr(0, 8), "100,200,") << "the size follows the window";
    } else {
      EXPECT_EQ(RegistryText(name), text) << name;
    }
  }
  if (c.value) {
    const auto rewritten = os.Registry().Get(kSettingsKey, bad);
    ASSERT_TRUE(rewritten.has_value());
    EXPECT_EQ(rewritten->type, platform::RegType::kString) << "written back as text";
  }

  ToggleFromTray();
  // The list of boxes grows over the whole test, so an unchanged count means that this show added
  // none.
  EXPECT_EQ(os.Dialogs().Boxes().size(), c.reported ? 1u : 0u) << "no box at the next show";
  ExpectUserValuesInUse(bad);

  // A damaged skin file is named once per run; everything else never again.
  Restart();
  // Wrong types were cured by the save, so the restarted program has nothing new to report. The
  // damaged file is still there and still selected, which adds a second box.
  EXPECT_EQ(os.Dialogs().Boxes().size(), c.value ? (c.reported ? 1u : 0u) : 2u);
  ExpectUserValuesInUse(bad);
}

const std::vector<std::uint8_t> kNotAPng = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
const std::vector<std::uint8_t> kTruncatedPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I'};

// ShowCmd and the check mark are the two cases without a message: a value of the wrong type is
// passed over there, and everything else here is reported.
INSTANTIATE_TEST_SUITE_P(
    Values, UnusableValueTest,
    ::testing::Values(UnusableCase{"FormVersion", "FormVersion", true, {}}, UnusableCase{"Flags", "Flags", true, {}},
                      UnusableCase{"MinMaxPosSuffixed", "MinMaxPos(1280x1024)", true, {}},
                      UnusableCase{"NormPosSuffixed", "NormPos(1280x1024)", true, {}},
                      UnusableCase{"NormPos", "NormPos", true, {}},
                      UnusableCase{"PixelsPerInch", "PixelsPerInch", true, {}},
                      UnusableCase{"ShowCmd", "ShowCmd", false, {}},
                      UnusableCase{"ACheckMark", "ChristmasJanuary71_Checked", false, {}},
                      UnusableCase{"foundPlace", "foundPlace", true, {}},
                      UnusableCase{"SelectedWeather", "SelectedWeather", true, {}},
                      UnusableCase{"sSkinName", "sSkinName", true, {}},
                      UnusableCase{"sSoundName", "sSoundName", true, {}},
                      UnusableCase{"FontName", "FontName", true, {}}, UnusableCase{"FontSize", "FontSize", true, {}},
                      UnusableCase{"FontColor", "FontColor", true, {}},
                      UnusableCase{"FontStyle", "FontStyle", true, {}},
                      UnusableCase{"SkinFileNotAPng", nullptr, true, kNotAPng},
                      UnusableCase{"SkinFileTruncated", nullptr, true, kTruncatedPng}),
    [](const ::testing::TestParamInfo<UnusableCase>& p) { return std::string(p.param.label); });

TEST_F(SettingsTest, SeveralUnusableValuesShareOneBoxALineEach) {
  Store("sSoundName", "Carol");
  // Three values of the wrong type and one damaged skin file make four problems in a single
  // restore.
  for (const char* name : {"NormPos", "FontName", "FontSize"}) StoreDword(name, 1);
  os.AddSkin("frosty", kNotAPng);
  Store("sSkinName", "frosty");
  Start();
  ASSERT_EQ(os.Dialogs().Boxes().size(), 1u);
  const std::string& text = os.Dialogs().Boxes()[0].text;
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Invalid data type for 'NormPos'\n");
  EXPECT_NE(text.find("\nInvalid data type for 'FontName'\nInvalid data type for 'FontSize'"), std::string::npos)
      << text;
  // Four lines are joined by three line breaks, with none after the last. A missing or repeated
  // report would change the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  EXPECT_EQ(W().sSoundName, "Carol");
}

// ---------------------------------------------------------------- values out of range

struct FontSizeCase {
  const char* stored;
  int restored;
};

class FontSizeRangeTest : public SettingsTest, public ::testing::WithParamInterface<FontSizeCase> {};

// A number out of range moves to the nearer limit, 6 or 96, unlike text that is no number, which
// gives 15. No message appears, and the next save stores the corrected size.
TEST_P(FontSizeRangeTest, IsBroughtIntoSixToNinetySixPoints) {
  Store("FontSize", GetParam().stored);
  Start();
  EXPECT_EQ(W().Font().size, GetParam().restored);
  EXPECT_TRUE(MessageTexts().empty());
  ToggleFromTray();
  EXPECT_EQ(RegistryText("FontSize"), std::to_string(GetParam().restored));
}

// 97 and 5 lie just outside the limits, 96 and 6 on them. The smallest 32-bit integer must still
// be read as a number and end at 6.
INSTANTIATE_TEST_SUITE_P(Sizes, FontSizeRangeTest,
                         ::testing::Values(FontSizeCase{"100000", 96}, FontSizeCase{"97", 96},
                                           FontSizeCase{"96", 96}, FontSizeCase{"6", 6}, FontSizeCase{"5", 6},
                                           FontSizeCase{"0", 6}, FontSizeCase{"-20", 6},
                                           FontSizeCase{"-2147483648", 6}, FontSizeCase{"28", 28}));

// ---------------------------------------------------------------- failing writes

struct WriteFailureCase {
  const char* label;
  const char* failingValue;  // nullptr: the section cannot be created instead
  const char* message;
};

class WriteFailureTest : public SettingsTest, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailureTest, IsReportedTheHideGoesOnAndTheSaveIsNotNoted) {
  const WriteFailureCase& c = GetParam();
  // The failure can be set before the start because a first start writes nothing to the section;
  // it first takes effect at the hide.
  if (c.failingValue != nullptr) {
    os.Registry().FailWrite(c.failingValue);
  } else {
    os.Registry().FailCreateKey(kSettingsKey);
  }
  Start();
  os.Registry().ClearLog();
  ToggleFromTray();

  EXPECT_FALSE(os.Window().Visible());
  // One failed save gives one message, and the window is hidden all the same.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
  // Everything before the failing value was written; nothing after it.
  EXPECT_EQ(LoggedNames(), c.failingValue == nullptr ? std::vector<std::string>{} : SavedNamesBefore(c.failingValue));

  // With no save noted since the restore, destruction saves once more.
  os.Registry().ClearFailures();
  os.Registry().ClearLog();
  Finish();
  EXPECT_EQ(LoggedNames(), kSavedNames);
  // The save at destruction stores 1 here, where a save made by a hide stores 0.
  EXPECT_EQ(RegistryText("Visible"), "1");
}

// The failing values lie at different points of the saved order, so the list of names written
// before the failure differs. The Section case fails before any value and has a message of its
// own.
INSTANTIATE_TEST_SUITE_P(
    Failures, WriteFailureTest,
    ::testing::Values(WriteFailureCase{"SkinName", "sSkinName", "Failed to set data for 'sSkinName'"},
                      WriteFailureCase{"FormVersion", "FormVersion", "Failed to set data for 'FormVersion'"},
                      WriteFailureCase{"OnTop", "OnTop1_Checked", "Failed to set data for 'OnTop1_Checked'"},
                      WriteFailureCase{"FontStyle", "FontStyle", "Failed to set data for 'FontStyle'"},
                      WriteFailureCase{"Section", nullptr, "Failed to create key MainForm."}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& p) { return std::string(p.param.label); });

// ---------------------------------------------------------------- due date

TEST_F(SettingsTest, AStoredDueDateIsSelectedWithItsHint) {
  Store("NewYear1_Checked", "True");
  Start();
  // Christmas1 is checked by design and has no stored value; restoring NewYear1 clears it, and
  // both the date and the hint follow the new choice.
  EXPECT_TRUE(W().NewYear1->Checked());
  EXPECT_FALSE(W().Christmas1->Checked());
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 1, 1));
  EXPECT_EQ(W().Hint(), "Till New Year - January 1 2027");
  EXPECT_EQ(os.Window().Hint(), "Till New Year - January 1 2027");
}

TEST_F(SettingsTest, EveryShowRecomputesTheCheckedDueDate) {
  Start();
  ASSERT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
  // One day after the due date the checked item must move on to the next year, 2027. The clock
  // changes while the window is shown, so it takes a hide and a show to recompute.
  os.Clock().SetNow({2026, 12, 26, 9, 0, 0, 0});
  ToggleFromTray();
  ToggleFromTray();
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 12, 25));
}

TEST_F(SettingsTest, WithNoDueDateCheckedTheDueDateStaysAsItWas) {
  // All four marks are turned off, since Christmas1 would otherwise stay checked by design and
  // select its date.
  for (const char* name : {"Christmas1_Checked", "ChristmasJanuary71_Checked", "NewYear1_Checked",
                           "ChristmasDecember2420071_Checked"}) {
    Store(name, "False");
  }
  Start();
  // The date keeps its earlier value while the hint is emptied, so a date being present does not
  // mean that an item is selected.
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
  EXPECT_EQ(W().Hint(), "");

  // Even once that moment has passed: nothing selects it again.
  os.Clock().SetNow({2026, 12, 26, 9, 0, 0, 0});
  ToggleFromTray();
  EXPECT_EQ(RegistryText("Christmas1_Checked"), "False");
  ToggleFromTray();
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
  EXPECT_EQ(W().Hint(), "");
}

TEST_F(SettingsTest, AnUncheckedDueDateIsStoredAsNoneChecked) {
  Start();
  // Choosing the item that is already checked clears it and checks no other, unlike choosing a
  // different item, so the save must store False four times.
  ChooseFromTrayMenu({"Due Date", "Christmas - December 25 2026"});
  ASSERT_FALSE(W().Christmas1->Checked());
  ToggleFromTray();
  for (const char* name : {"Christmas1_Checked", "ChristmasJanuary71_Checked", "NewYear1_Checked",
                           "ChristmasDecember2420071_Checked"}) {
    EXPECT_EQ(RegistryText(name), "False") << name;
  }
}

}  // namespace
}  // namespace pinewick::testing
