/*
 * Opens the context menu on the simulated platform and compares what was shown, as text, with what
 * the designed menu, the files and the clock call for. The shown items are first stripped of their
 * access marks, then rendered one per line, with "(o)" and "[x]" for marks and an indent for
 * submenus. Other tests choose an item by its caption and check the window's fields, the frames
 * presented and the stored settings. The menu is rebuilt at each opening, so a test changes files
 * or the clock first and opens the menu afterwards.
 */
#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/menu_tree.h"
#include "imaging/AlphaBitmap.h"
#include "countdown/date_time.h"

namespace pinewick::testing {
namespace {

using platform::NativeMenuItem;

// Works on its own copy of the items, so the list the platform recorded keeps its marks for the
// access key check.
std::vector<NativeMenuItem> WithoutAccessMarks(std::vector<NativeMenuItem> items) {
  for (NativeMenuItem& item : items) {
    item.caption = TestMenus::StripAccessMarks(item.caption);
    item.children = WithoutAccessMarks(std::move(item.children));
  }
  return items;
}

// The position of the caption's access key, or npos; more than one marker is a failure.
::testing::AssertionResult AccessKeyOf(const std::string& caption, char& key) {
  // Counts the single "&" marks and hands the key back in lower case through the parameter. In
  // "Sa&ve && Exit" the first mark gives 'v' and the pair is passed over, so the count is one and
  // the check succeeds.
  int markers = 0;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    // A doubled "&" stands for the character itself. Both are skipped, or the second would be
    // taken for a mark.
    if (i + 1 < caption.size() && caption[i + 1] == '&') {
      ++i;
      continue;
    }
    ++markers;
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold. Lower case makes "S" and "s" the same key.
    if (i + 1 < caption.size()) key = static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  // A mark at the very end counts but names no key. The caller's zero then remains and is refused
  // here.
  if (markers == 1 && std::isalnum(static_cast<unsigned char>(key))) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << caption << "\" has " << markers << " access markers";
}

// Every item of every (sub)menu has one key, and no two items of one (sub)menu share it.
void ExpectDistinctAccessKeys(const std::vector<NativeMenuItem>& level, const std::string& where) {
  // A new set for each level: the same letter may serve in two different submenus, since only one
  // level is open to the keyboard at a time.
  std::set<char> keys;
  for (const NativeMenuItem& item : level) {
    if (item.separator) continue;
    char key = 0;
    EXPECT_TRUE(AccessKeyOf(item.caption, key)) << "in " << where;
    // insert reports false in second when the key is already in the set, which is the clash looked
    // for.
    EXPECT_TRUE(keys.insert(key).second) << "key '" << key << "' of \"" << item.caption << "\" used twice in " << where;
    if (!item.children.empty()) ExpectDistinctAccessKeys(item.children, TestMenus::StripAccessMarks(item.caption));
  }
}

class AppMenu : public AppTest {
 protected:
  void OpenMenu() { os.Tray().RightClick({500, 700}); }

  std::string PlainText() { return TestMenus::Render(WithoutAccessMarks(os.Menus().LastShown())); }

  // The last shown submenu reached by these plain captions.
  std::vector<NativeMenuItem> Submenu(const std::string& caption) {
    // Looks at the top level only, so a nested submenu such as "Size" is not found by this loop.
    // The children are returned as a copy, because the stripped list lives only as long as the
    // loop.
    for (const NativeMenuItem& item : WithoutAccessMarks(os.Menus().LastShown())) {
      if (item.caption == caption) return item.children;
    }
    // Marks the test as failed but lets it run on with an empty list, and prints the menu that was
    // shown.
    ADD_FAILURE() << "no submenu \"" << caption << "\" in\n" << os.Menus().LastShownText();
    return {};
  }
  std::string SubmenuText(const std::string& caption) { return TestMenus::Render(Submenu(caption)); }
};

TEST_F(AppMenu, WholeMenuAsDesignedWithDistinctAccessKeys) {
  Start();
  OpenMenu();
  // Starts with an empty std::string because two literals cannot be added with "+". The product
  // names are then joined in between the literal lines.
  const std::string expected = std::string() +
                               "About...\n"
                               "Tell a Friend...\n"
                               "Download >\n"
                               "  " + kProductSnowGlobe + "\n"
                               "  " + kProductAdventCalendar + "\n"
                               "-\n"
                               "*Show/Hide\n"
                               "Due Date >\n"
                               "  Christmas - December 24 2026\n"
                               "  (o) Christmas - December 25 2026\n"
                               "  New Year - January 1 2027\n"
                               "  Julian Christmas - January 7 2027\n"
                               "  My Event...\n"
                               "Skins >\n"
                               "  (o) snow\n"
                               "  white\n"
                               "  -\n"
                               "  Edit skin font...\n"
                               "Sounds >\n"
                               "  (o) Every Hour\n"
                               "  Every Half Hour\n"
                               "  Never\n"
                               "  -\n"
                               "  (o) JingleBells\n"
                               "-\n"
                               "Settings >\n"
                               "  [x] Load at Startup\n"
                               "  [x] Always On Top\n"
                               "  [x] Display Shadow\n"
                               "  [x] Show Days Remaining\n"
                               "  [x] Show Stars\n"
                               "  [x] Greet on the Day\n"
                               "  Size >\n"
                               "    75%\n"
                               "    (o) 100%\n"
                               "    125%\n"
                               "    150%\n"
                               "    200%\n"
                               "-\n"
                               "Exit\n";
  EXPECT_EQ(PlainText(), expected);
  // Uses the unstripped items, since the stripped ones no longer have any keys to compare.
  ExpectDistinctAccessKeys(os.Menus().LastShown(), "the top level");
}

TEST_F(AppMenu, SkinNamesCompareWithLetterCase) {
  // The stored "Snow" is kept as the skin's name although the file is listed as "snow". The two
  // differ in case, so no skin gets the mark.
  os.Registry().SetString(kSettingsKey, "sSkinName", "Snow");
  Start();
  ASSERT_EQ(W().sSkinName, "Snow");
  OpenMenu();
  EXPECT_EQ(SubmenuText("Skins"), "snow\nwhite\n-\nEdit skin font...\n");
}

TEST_F(AppMenu, ListsPlainFilesByBaseNameWhateverTheirNames) {
  const std::string skins = os.Files().ExecutableFolder() + "skins\\";
  os.Files().AddFile(skins + "Frost.PNG", MakeOpaquePng(30, 40, {0, 0, 255, 255}));
  // Hidden and system files, a folder whose name ends in .png and a text file must all stay out of
  // the list, while the upper-case extension of "Frost.PNG" still counts.
  os.Files().AddFile(skins + "hidden.png", MakeOpaquePng(8, 8, {0, 0, 0, 255}), FileFlags{true, false});
  os.Files().AddFile(skins + "system.png", MakeOpaquePng(8, 8, {0, 0, 0, 255}), FileFlags{false, true});
  os.Files().AddFolder(skins + "old.png");
  os.Files().AddFile(skins + "notes.txt", {1, 2, 3});
  os.Files().AddFile(skins + "Night Sky.png", MakeOpaquePng(50, 60, {0, 0, 40, 255}));
  Start();
  OpenMenu();
  // The added skins follow the first two in the order they were added, so the list is not sorted
  // by name.
  EXPECT_EQ(SubmenuText("Skins"), "(o) snow\nwhite\nFrost\nNight Sky\n-\nEdit skin font...\n");

  ChooseFromTrayMenu({"Skins", "Frost"});
  EXPECT_EQ(W().sSkinName, "Frost");
  ASSERT_NE(W().bmpSkin, nullptr);
  // The pictures have different widths, 30 and 50, so the width tells which file was really
  // loaded.
  EXPECT_EQ(W().bmpSkin->Width(), 30);

  ChooseFromTrayMenu({"Skins", "Night Sky"});
  EXPECT_EQ(W().sSkinName, "Night Sky");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 50);
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AppMenu, EveryOpeningRebuildsTheSameItems) {
  os.AddSound("Sleigh", 3000);
  const std::string sounds = os.Files().ExecutableFolder() + "sounds\\";
  os.Files().AddFile(sounds + "secret.mp3", {}, FileFlags{true, false});
  os.Files().AddFolder(sounds + "archive.mp3");
  Start();
  OpenMenu();
  // The text with its access marks is kept, so later openings must give out the same keys as well.
  const std::string first = os.Menus().LastShownText();
  os.Window().ContextMenu({400, 300});  // the widget's own context menu
  EXPECT_EQ(os.Menus().LastShownText(), first);
  OpenMenu();
  EXPECT_EQ(os.Menus().LastShownText(), first);
  EXPECT_EQ(SubmenuText("Sounds"), "(o) Every Hour\nEvery Half Hour\nNever\n-\n(o) JingleBells\nSleigh\n");
  // Three chime items and a separator, then two sounds. Items left over from an earlier opening
  // would raise the count.
  EXPECT_EQ(W().Sounds1->Count(), 4 + 2);
  // The separator and the font item, then the two skins.
  EXPECT_EQ(W().Skins1->Count(), 2 + 2);
  EXPECT_EQ(os.Menus().ShownCount(), 3);
}

TEST_F(AppMenu, WithoutSkinFilesOnlyTheFontItem) {
  Start();
  // Removed after the start, so the widget is already running with a loaded skin when the folder
  // turns out empty.
  os.Files().Remove(os.SkinPath("snow"));
  os.Files().Remove(os.SkinPath("white"));
  OpenMenu();
  EXPECT_EQ(SubmenuText("Skins"), "Edit skin font...\n");
}

TEST_F(AppMenu, WithoutSoundFilesOnlyTheChimeItems) {
  Start();
  os.Files().Remove(os.SoundPath("JingleBells"));
  OpenMenu();
  EXPECT_EQ(SubmenuText("Sounds"), "(o) Every Hour\nEvery Half Hour\nNever\n");
  // Three items are shown but four are counted: the separator stays in the submenu and is left out
  // of what is shown when no sound follows it.
  EXPECT_EQ(W().Sounds1->Count(), 4);
}

TEST_F(AppMenu, ChoosingASkinLoadsItRestartsTheStarsAndRedraws) {
  Start();
  Advance(220);
  // Makes sure that stars are lit, or the empty slots checked after the choice would prove
  // nothing.
  ASSERT_NE(W().Stars, StarSlots{});
  const std::int64_t frames = os.Window().FrameCount();

  ChooseFromTrayMenu({"Skins", "white"});
  EXPECT_EQ(W().sSkinName, "white");
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_EQ(W().bmpSkin->Height(), 160);
  EXPECT_EQ(W().Stars, StarSlots{});
  // One frame more without any time passing: the choice redraws by itself and does not wait for
  // the refresh.
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);
  // "9 days, 13:39:29" in 10-pixel zeros: a slot of 140, or the sprite's
  // width where that is wider; the skin centred over it.
  const Surface& frame = os.Window().LastFrame().picture;
  // The 140 comes from 14 widths of 10 pixels: the text has 16 characters, and two are taken off
  // as in the font test below.
  const int slot = std::max(140, RenderCaptionSprite(os.Text(), W().sCountdownText, W().Font(), true, kBlack).Width());
  ASSERT_EQ(frame.Width(), slot);
  // The skin's 160 rows and 22 for the caption: 15 points make a 20-pixel cell, and the sprite
  // adds two.
  ASSERT_EQ(frame.Height(), 160 + 22);
  // Half the slot less half the skin's 120. For a slot of 140 that is 10, so the skin covers
  // columns 10 to 129 and the rest is transparent.
  const int skinX = slot / 2 - 60;
  EXPECT_TRUE(RegionIs(frame, {0, 0, slot, 160}, [skinX](int x, int) {
    return x >= skinX && x < skinX + 120 ? Bgra{255, 255, 255, 255} : Bgra{0, 0, 0, 0};
  }));

  OpenMenu();
  EXPECT_EQ(SubmenuText("Skins"), "snow\n(o) white\n-\nEdit skin font...\n");

  // The checked one again: loaded anew, the stars start over.
  Advance(220);
  ASSERT_NE(W().Stars, StarSlots{});
  ChooseFromTrayMenu({"Skins", "white"});
  EXPECT_EQ(W().sSkinName, "white");
  EXPECT_EQ(W().Stars, StarSlots{});
  // The first choice, the refresh and the second choice each drew one frame. Opening the menu in
  // between drew none.
  EXPECT_EQ(os.Window().FrameCount(), frames + 3);
}

TEST_F(AppMenu, SkinGoneBeforeTheClickLoadsWhite) {
  Start();
  Advance(220);
  // Builds the item while its file still exists. It is then clicked directly, because choosing it
  // through the tray would open the menu again and rebuild the list without it.
  OpenMenu();
  os.Files().Remove(os.SkinPath("snow"));
  ui::MenuItem* snow = W().Skins1->FindByName("snow");
  ASSERT_NE(snow, nullptr);
  snow->Click();
  EXPECT_EQ(W().sSkinName, "white");
  ASSERT_NE(W().bmpSkin, nullptr);
  // The width of 120 belongs to the white skin, so the picture was replaced along with the name.
  EXPECT_EQ(W().bmpSkin->Width(), 120);
  EXPECT_EQ(W().Stars, StarSlots{});
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(AppMenu, CheckedChimeItemUnchecksTheWholeGroup) {
  Start();
  // This item is already checked after the start. Choosing it again clears it and leaves the group
  // with no mark at all.
  ChooseFromTrayMenu({"Sounds", "Every Hour"});
  EXPECT_FALSE(W().EveryHour1->Checked());
  EXPECT_FALSE(W().EveryHalfHour1->Checked());
  EXPECT_FALSE(W().Never1->Checked());
  OpenMenu();
  // Rebuilding the menu does not bring the chime mark back, and the mark of the chosen sound is
  // untouched.
  EXPECT_EQ(SubmenuText("Sounds"), "Every Hour\nEvery Half Hour\nNever\n-\n(o) JingleBells\n");
}

TEST_F(AppMenu, CheckedDueDateItemUnchecksAndStillSetsTheDate) {
  Start();
  ASSERT_TRUE(W().Christmas1->Checked());
  ASSERT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
  // Greeted, the day itself would still be the one counted to.
  W().GreetOnTheDay1->SetChecked(false);
  // Emptied so that the text found later can only come from the choice itself.
  os.Window().SetHint("");
  // Past this year's Christmas the date rolls on to the next.
  os.Clock().SetNow({2026, 12, 25, 10, 0, 0, 0});

  // Still counting up from this year's: the checked item names it.
  ChooseFromTrayMenu({"Due Date", "Christmas - December 25 2026"});
  EXPECT_FALSE(W().Christmas1->Checked());
  // At ten in the morning of December 25, 2026 that midnight has passed, so the next one is a year
  // later.
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 12, 25));
  EXPECT_EQ(os.Window().Hint(), "Till Christmas - December 25 2027");
  OpenMenu();
  EXPECT_EQ(SubmenuText("Due Date"),
            "Christmas - December 24 2027\nChristmas - December 25 2027\nNew Year - January 1 2027\n"
            "Julian Christmas - January 7 2027\nMy Event...\n");

  // Hiding the widget saves the settings, which lets the cleared marks be read from the registry.
  ChooseFromTrayMenu({"Show/Hide"});
  for (const char* item : {"Christmas1", "ChristmasJanuary71", "NewYear1", "ChristmasDecember2420071"}) {
    EXPECT_EQ(RegistryText(std::string(item) + "_Checked"), "False") << item;
  }
}

// Each item names the year it counts down to, worked out whenever the menu
// opens; the hint names the year of the chosen one.
struct DueYearCase {
  const char* what;
  DateTimeParts now;
  // Must be the caption as it reads at the moment of the case, not at the start, because choosing
  // opens the menu anew.
  const char* choose;  // a plain caption, or nullptr
  const char* dueDates;
  const char* hint;
};

class AppMenuDueYears : public AppMenu, public ::testing::WithParamInterface<DueYearCase> {};

TEST_P(AppMenuDueYears, CaptionsAndHintShowTheTargetedYear) {
  const DueYearCase& c = GetParam();
  Start();
  // The clock is moved after the start, so the years shown have to be worked out at the opening
  // and not kept from the start.
  os.Clock().SetNow(c.now);
  if (c.choose != nullptr) ChooseFromTrayMenu({"Due Date", c.choose});
  // Opened again after the choice, because the choice moves the mark.
  OpenMenu();
  EXPECT_EQ(SubmenuText("Due Date"), c.dueDates);
  EXPECT_EQ(W().Hint(), c.hint);
  // Names, tags and stored marks stay what they were.
  EXPECT_EQ(W().NewYear1->name, "NewYear1");
  // The caption changes with the year, but the name and tag identify the item and must not.
  EXPECT_EQ(W().NewYear1->tag, 1);
}

// The moments sit close to where a year changes. One second before midnight on December 31 the New
// Year is still 2027 while both December dates have moved to 2027, and one second into January 8
// the Julian Christmas of the 7th is over and 2028 is named.
INSTANTIATE_TEST_SUITE_P(
    Moments, AppMenuDueYears,
    ::testing::Values(
        DueYearCase{"BeforeChristmas", {2026, 12, 15, 10, 20, 30, 0}, nullptr,
                    "Christmas - December 24 2026\n(o) Christmas - December 25 2026\nNew Year - January 1 2027\n"
                    "Julian Christmas - January 7 2027\nMy Event...\n",
                    "Till Christmas - December 25 2026"},
        DueYearCase{"NewYearChosenOnNewYearsEve", {2026, 12, 31, 23, 59, 59, 0}, "New Year - January 1 2027",
                    "Christmas - December 24 2027\nChristmas - December 25 2027\n(o) New Year - January 1 2027\n"
                    "Julian Christmas - January 7 2027\nMy Event...\n",
                    "Till New Year - January 1 2027"},
        DueYearCase{"PastNewYear", {2027, 1, 2, 8, 0, 0, 0}, "New Year - January 1 2028",
                    "Christmas - December 24 2027\nChristmas - December 25 2027\n(o) New Year - January 1 2028\n"
                    "Julian Christmas - January 7 2027\nMy Event...\n",
                    "Till New Year - January 1 2028"},
        DueYearCase{"JulianChristmasAcrossTheYear", {2027, 1, 8, 0, 0, 1, 0}, "Julian Christmas - January 7 2028",
                    "Christmas - December 24 2027\nChristmas - December 25 2027\nNew Year - January 1 2028\n"
                    "(o) Julian Christmas - January 7 2028\nMy Event...\n",
                    "Till Julian Christmas - January 7 2028"}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

TEST_F(AppMenu, ShowHideNeverShowsACheckMark) {
  Start();
  for (int toggle = 0; toggle < 2; ++toggle) {
    ChooseFromTrayMenu({"Show/Hide"});
    // The first pass hides the widget and the second shows it again, so the mark is looked for in
    // both states.
    EXPECT_EQ(os.Window().Visible(), toggle == 1);
    OpenMenu();
    const std::vector<NativeMenuItem> top = WithoutAccessMarks(os.Menus().LastShown());
    // Separators take a place too: three items and a separator come before this one, which puts it
    // at index 4.
    ASSERT_EQ(top[4].caption, "Show/Hide");
    EXPECT_FALSE(top[4].checked);
    EXPECT_TRUE(top[4].isDefault);
  }
  // A third toggle hides the widget again, and the save that goes with it writes the item's state.
  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_EQ(RegistryText("ShowHide1_Checked"), "False");
}

TEST_F(AppMenu, AcceptedFontShowsAtTheNextTickAndIsStored) {
  Start();
  Advance(220);
  const Font before = W().Font();
  const Font chosen{"Big zero=20", 18, kFontBold, 0x00FF00};
  // The answer is set up beforehand, because the dialog is opened and answered within the menu
  // choice.
  os.Dialogs().AcceptFontNext(chosen);
  const std::int64_t frames = os.Window().FrameCount();

  ChooseFromTrayMenu({"Skins", "Edit skin font..."});
  ASSERT_EQ(os.Dialogs().FontDialogs().size(), 1u);
  // The dialog opens with the font in use, so the user starts from the present choice.
  EXPECT_EQ(os.Dialogs().FontDialogs()[0], before);
  EXPECT_EQ(W().Font(), chosen);
  // Accepting a font draws nothing by itself, unlike choosing a skin. The next refresh picks it
  // up.
  EXPECT_EQ(os.Window().FrameCount(), frames);

  Advance(220);
  ASSERT_EQ(os.Window().FrameCount(), frames + 1);
  const Surface& frame = os.Window().LastFrame().picture;
  // 18 points: a 24-pixel cell, the sprite two pixels more.
  EXPECT_EQ(frame.Height(), 300 + 24 + 2);
  // Each character counts for 20 pixels, less two characters for the narrow ones, which gives 280
  // for a text of 16.
  EXPECT_EQ(frame.Width(), 20 * (static_cast<int>(W().sCountdownText.size()) - 2));

  ChooseFromTrayMenu({"Show/Hide"});
  EXPECT_EQ(RegistryText("FontName"), "Big zero=20");
  EXPECT_EQ(RegistryText("FontSize"), "18");
  EXPECT_EQ(RegistryText("FontStyle"), "1");
  EXPECT_EQ(RegistryText("FontColor"), std::to_string(0x00FF00));
}

TEST_F(AppMenu, AFontSizeOutsideSixToNinetySixIsBroughtIntoRange) {
  Start();
  // Both ends of the range pass unchanged and their neighbours are moved to them: 97 becomes 96,
  // and 1 and 0 become 6.
  for (const auto& [picked, kept] : {std::pair{200, 96}, std::pair{97, 96}, std::pair{96, 96}, std::pair{6, 6},
                                     std::pair{1, 6}, std::pair{0, 6}}) {
    os.Dialogs().AcceptFontNext({"Arial", picked, 0, 0xFFFFFF});
    ChooseFromTrayMenu({"Skins", "Edit skin font..."});
    EXPECT_EQ(W().Font().size, kept) << picked;
  }
}

TEST_F(AppMenu, CancelledFontChangesNothing) {
  Start();
  Advance(220);
  const Font before = W().Font();
  // A copy, since the refresh below replaces the last frame.
  const Surface previous = os.Window().LastFrame().picture;
  os.Dialogs().CancelFontNext();

  ChooseFromTrayMenu({"Skins", "Edit skin font..."});
  // Shows that the dialog really opened, so the unchanged font is the result of the cancel.
  EXPECT_EQ(os.Dialogs().FontDialogs().size(), 1u);
  EXPECT_EQ(W().Font(), before);
  Advance(220);
  // Compares sizes and not pixels, because the countdown text moves on between the two frames.
  EXPECT_EQ(os.Window().LastFrame().picture.Width(), previous.Width());
  EXPECT_EQ(os.Window().LastFrame().picture.Height(), previous.Height());
}

}  // namespace
}  // namespace pinewick::testing
