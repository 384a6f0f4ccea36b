/*
 * Checks how a tree of menu items becomes a native popup menu and how the chosen command gets back
 * to the item's click handler. The fixture binds an application and a menu to a fake platform: a
 * test builds items, may queue a choice with ChooseNext, calls Popup and then reads what the fake
 * recorded. The choice has to be queued before Popup, because the fake answers while Popup runs;
 * with none queued the menu counts as dismissed. The last part checks WithAccessKeys alone, which
 * marks a key character in each caption where it can.
 */
#include "ui/popup_menu.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/platform.h"

namespace pinewick::ui {
namespace {

using platform::NativeMenuItem;
using pinewick::testing::TestMenus;
using pinewick::testing::TestPlatform;

// Flattens one level only, so a submenu's children need a call of their own. Access marks are
// taken out, which keeps the expectations independent of the keys handed out.
std::vector<std::string> PlainCaptions(const std::vector<NativeMenuItem>& items) {
  std::vector<std::string> captions;
  for (const NativeMenuItem& item : items) {
    captions.push_back(item.separator ? "-" : TestMenus::StripAccessMarks(item.caption));
  }
  return captions;
}

// Every command item carries its own number; separators and submenus none.
void CollectCommands(const std::vector<NativeMenuItem>& items, std::vector<int>& commands) {
  for (const NativeMenuItem& item : items) {
    // A submenu is recognised by its children, so an item with none counts as a command and must
    // have a positive number, even when it is disabled.
    if (item.separator || !item.children.empty()) {
      EXPECT_EQ(item.command, 0) << item.caption;
    } else {
      EXPECT_GT(item.command, 0) << item.caption;
      commands.push_back(item.command);
    }
    CollectCommands(item.children, commands);
  }
}

class PopupMenuTest : public ::testing::Test {
 protected:
  PopupMenuTest() { app.SetTitle("Pinewick"); }

  // An item whose click is recorded by name.
  MenuItem& Add(MenuItem& parent, const std::string& name, const std::string& caption) {
    // The parent takes ownership. The returned reference is good until the item is destroyed, for
    // instance by Clear on its parent.
    MenuItem& item = parent.Add(std::make_unique<MenuItem>(name, caption));
    // A test that assigns onClick again replaces this recorder, and such an item no longer shows
    // up in clicked.
    item.onClick = [this](MenuItem& sender) { clicked.push_back(sender.name); };
    return item;
  }
  MenuItem& Add(const std::string& name, const std::string& caption) { return Add(menu.Items(), name, caption); }

  // The designed menu in small: plain commands, a default item, a radio
  // submenu ending in a separator, check items and a disabled one.
  void AddDesignedMenu() {
    Add("About1", "About...");
    Add("ShowHide1", "Show/Hide").isDefault = true;
    MenuItem& due = Add("DueDate1", "Due Date");
    for (const char* caption : {"Christmas - December 25 2008", "New Year - January 1 2009"}) {
      MenuItem& item = Add(due, caption[0] == 'C' ? "Christmas1" : "NewYear1", caption);
      item.autoCheck = true;
      item.radioItem = true;
      // Both dates are radio items of one group, so checking one unchecks the other.
      item.groupIndex = 5;
    }
    due.Item(0).SetChecked(true);
    // Last in its submenu, so it is part of the tree but must not be shown. N4 below has visible
    // neighbours on both sides and stays.
    Add(due, "", "-");
    Add("N4", "-");
    MenuItem& settings = Add("Settings1", "Settings");
    MenuItem& onTop = Add(settings, "OnTop1", "Always On Top");
    onTop.autoCheck = true;
    // Starts checked, so that a single click through auto-check has to clear it.
    onTop.SetChecked(true);
    Add(settings, "ShowRandomStars1", "Show Stars").enabled = false;
    Add("Exit1", "Exit");
  }

  // The order matters: app is built from fake and menu from app, and destruction runs the other
  // way. clicked comes first so that it outlives the items whose handlers write to it.
  std::vector<std::string> clicked;
  TestPlatform fake;
  Application app{fake.Table()};
  PopupMenu menu{app};
};

// Keys are handed out per level: Settings finds S taken by Show/Hide and moves to e, which pushes
// Exit on to x, while the submenus use A and S again. In the text, (o) stands for the checked
// radio item, [x] for the checked plain one and * for the default item.
TEST_F(PopupMenuTest, ShowsTheTreeWithMarksDefaultAndAccessKeys) {
  AddDesignedMenu();
  menu.Popup({40, 50});
  EXPECT_EQ(fake.Menus().ShownCount(), 1);
  EXPECT_EQ(fake.Menus().LastPosition(), (platform::Point{40, 50}));
  EXPECT_EQ(fake.Menus().LastShownText(),
            "&About...\n"
            "*&Show/Hide\n"
            "&Due Date >\n"
            "  (o) &Christmas - December 25 2008\n"
            "  &New Year - January 1 2009\n"
            "-\n"
            "S&ettings >\n"
            "  [x] &Always On Top\n"
            "  &Show Stars (disabled)\n"
            "E&xit\n");
  // Seven commands: About, Show/Hide, two dates, two settings and Exit. A set drops duplicates, so
  // equal sizes prove that no number occurs twice across the levels.
  std::vector<int> commands;
  CollectCommands(fake.Menus().LastShown(), commands);
  EXPECT_EQ(commands.size(), 7u);
  EXPECT_EQ(std::set<int>(commands.begin(), commands.end()).size(), commands.size());
  // Captions stay as designed: the keys exist only in the menu shown.
  EXPECT_EQ(menu.Items().Item(0).caption, "About...");
  EXPECT_TRUE(clicked.empty());
}

TEST_F(PopupMenuTest, TheChosenCommandClicksItsItem) {
  struct Case {
    std::vector<std::string> path;
    const char* item;
  };
  const Case cases[] = {
      {{"About..."}, "About1"},
      {{"Exit"}, "Exit1"},
      {{"Due Date", "New Year - January 1 2009"}, "NewYear1"},
      {{"Settings", "Always On Top"}, "OnTop1"},
  };
  AddDesignedMenu();
  // The cases run on one menu in turn, so the check marks they change add up and can be looked at
  // after the loop. Each path names the captions from the top level down, without access marks.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    clicked.clear();
    fake.Menus().ChooseNext(c.path);
    menu.Popup({});
    EXPECT_EQ(clicked, std::vector<std::string>{c.item});
  }
  // The clicks went through auto-check and the radio group.
  MenuItem& root = menu.Items();
  // NewYear1 was clicked once and took the check from Christmas1; OnTop1 started checked and its
  // one click switched it off.
  EXPECT_TRUE(root.FindByName("NewYear1")->Checked());
  EXPECT_FALSE(root.FindByName("Christmas1")->Checked());
  EXPECT_FALSE(root.FindByName("OnTop1")->Checked());
}

TEST_F(PopupMenuTest, ADismissedMenuRunsNothing) {
  AddDesignedMenu();
  menu.Popup({});
  EXPECT_TRUE(clicked.empty());
  EXPECT_TRUE(fake.Dialogs().Boxes().empty());
}

// Only visible items count as neighbours. In A, -, ~X, -, B the hidden X leaves two separators
// side by side and one of them is dropped; in A, -, ~X the separator ends up last and goes as
// well.
TEST_F(PopupMenuTest, SeparatorsAreHiddenWhereTheyWouldStandFirstLastOrDoubled) {
  // "~" marks an invisible item.
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {{"-", "A", "B"}, {"A", "B"}},
      {{"A", "B", "-"}, {"A", "B"}},
      {{"A", "-", "-", "B"}, {"A", "-", "B"}},
      {{"A", "-", "~X", "-", "B"}, {"A", "-", "B"}},
      {{"~X", "-", "A"}, {"A"}},
      {{"A", "-", "~X"}, {"A"}},
      {{"A", "~-", "B"}, {"A", "B"}},
      {{"-", "-", "A", "-", "-", "-", "B", "-", "-"}, {"A", "-", "B"}},
      {{"-", "-"}, {}},
      {{"~A", "~B"}, {}},
      {{}, {}},
  };
  for (const bool inSubmenu : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (inSubmenu ? "submenu " : "top level ") << ::testing::PrintToString(c.items));
      // An item without children is a command, not a submenu.
      if (inSubmenu && c.items.empty()) continue;
      menu.Items().Clear();
      MenuItem& parent = inSubmenu ? Add("Sub", "Sub") : menu.Items();
      for (const std::string& entry : c.items) {
        const bool hidden = entry[0] == '~';
        Add(parent, "", hidden ? entry.substr(1) : entry).visible = !hidden;
      }
      menu.Popup({});
      const std::vector<NativeMenuItem>& shown = fake.Menus().LastShown();
      if (inSubmenu) {
        // The submenu itself stays even when nothing in it can be shown, as with ~A, ~B: it keeps
        // command 0 and gets an empty list of children.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].command, 0);
        EXPECT_EQ(PlainCaptions(shown[0].children), c.shown);
      } else {
        EXPECT_EQ(PlainCaptions(shown), c.shown);
      }
    }
  }
}

TEST_F(PopupMenuTest, OnPopupRebuildsTheItemsBeforeEveryOpening) {
  Add("About1", "About...");
  MenuItem& skins = Add("Skins1", "Skins");
  Add("Exit1", "Exit");
  std::vector<std::string> skinFiles;
  int popups = 0;
  // Runs inside Popup before the native items are built, so changes made here are already in the
  // menu that opens. Clear comes first, otherwise each opening would add another set of skins.
  menu.onPopup = [&] {
    ++popups;
    // The caption is "Skins", so this lookup has to ignore case.
    MenuItem* target = menu.Items().FindByCaption("skins");
    target->Clear();
    for (const std::string& name : skinFiles) {
      MenuItem& item = Add(*target, name, name);
      item.radioItem = true;
    }
    // With no skin files this separator comes first and is hidden; that is why the first step
    // shows a single entry.
    Add(*target, "", "-");
    Add(*target, "MenuItem", "Edit skin font...");
  };
  struct Step {
    std::vector<std::string> files;
    std::vector<std::string> choice;
    std::vector<std::string> shown;
    const char* clicked;
  };
  const Step steps[] = {
      {{}, {"Skins", "Edit skin font..."}, {"Edit skin font..."}, "MenuItem"},
      {{"snow", "white"}, {"Skins", "snow"}, {"snow", "white", "-", "Edit skin font..."}, "snow"},
      // "frost" takes the command number "snow" had: numbers hold for one opening only.
      {{"frost", "white"}, {"Skins", "frost"}, {"frost", "white", "-", "Edit skin font..."}, "frost"},
      {{"frost", "white"}, {"Skins", "white"}, {"frost", "white", "-", "Edit skin font..."}, "white"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.clicked);
    skinFiles = step.files;
    clicked.clear();
    fake.Menus().ChooseNext(step.choice);
    menu.Popup({});
    EXPECT_EQ(PlainCaptions(fake.Menus().LastShown().at(1).children), step.shown);
    EXPECT_EQ(clicked, std::vector<std::string>{step.clicked});
    // Count takes in the hidden separator: without files it is 2 though one item is shown, with
    // two files it is 4.
    EXPECT_EQ(skins.Count(), static_cast<int>(step.files.size()) + 2);
  }
  EXPECT_EQ(popups, 4);
}

TEST_F(PopupMenuTest, ErrorsOfHandlersReachTheErrorBoxAndTheProgramGoesOn) {
  Add("Broken", "Broken").onClick = [](MenuItem&) { throw Error("Cannot open skins\\snow.png"); };
  Add("Exit1", "Exit");
  fake.Menus().ChooseNext({"Broken"});
  // The exception must not leave Popup. It ends up as a message box with the application title as
  // its caption and a full stop added to the text.
  menu.Popup({});
  ASSERT_EQ(fake.Dialogs().Boxes().size(), 1u);
  const pinewick::testing::ShownMessageBox& box = fake.Dialogs().Boxes()[0];
  EXPECT_EQ(box.caption, "Pinewick");
  EXPECT_EQ(box.text, "Cannot open skins\\snow.png.");
  EXPECT_EQ(box.icon, platform::BoxIcon::kStop);

  // A failing opening handler is reported too; the menu still opens and works.
  menu.onPopup = [] { throw Error("Cannot list skins"); };
  fake.Menus().ChooseNext({"Exit"});
  menu.Popup({});
  // The box from the first half is still in the list, so the new one is at index 1.
  ASSERT_EQ(fake.Dialogs().Boxes().size(), 2u);
  EXPECT_EQ(fake.Dialogs().Boxes()[1].text, "Cannot list skins.");
  EXPECT_EQ(fake.Menus().ShownCount(), 2);
  EXPECT_EQ(clicked, std::vector<std::string>{"Exit1"});
}

// Menus whose modal loop runs a test's code before returning its choice.
class ScriptedMenus : public platform::Menus {
 public:
  // Called in place of the native menu; its result is taken as the chosen command. It must be set
  // before Popup, since calling an empty std::function throws.
  std::function<int()> whileOpen;
  int TrackPopup(const std::vector<NativeMenuItem>&, platform::Point) override { return whileOpen(); }
  platform::Point CursorPosition() override { return {}; }
};

TEST_F(PopupMenuTest, AnItemDestroyedWhileTheMenuIsOpenIsNotClicked) {
  ScriptedMenus menus;
  platform::Platform& base = fake.Table();
  // The fake's own table with only the menus replaced. The entries go by position, so menus has to
  // keep its place in the list.
  platform::Platform table{base.loop,  base.window, base.appWindow, base.tray,   menus,       base.registry, base.sound,
                           base.shell, base.files,  base.clock,     base.screen, base.locale, base.text,     base.dialogs,
                           base.instance};
  Application scriptedApp(table);
  PopupMenu scripted(scriptedApp);
  Add(scripted.Items(), "snow", "snow");
  menus.whileOpen = [&] {
    // A rebuild while the menu is up; the new item may even reuse the address.
    scripted.Items().Clear();
    Add(scripted.Items(), "white", "white");
    // The choice made for the old item arrives after that item is gone. It must be dropped without
    // an error and must not fall on the new item either.
    return 1;
  };
  scripted.Popup({});
  EXPECT_TRUE(clicked.empty());
  EXPECT_TRUE(fake.Dialogs().Boxes().empty());
}

// An empty menu, a default item inside a submenu and a disabled default item each give null. Of
// the two items that qualify at the end, the earlier one wins.
TEST_F(PopupMenuTest, TheDefaultItemIsTheFirstEnabledDefaultAtTopLevel) {
  EXPECT_EQ(menu.DefaultItem(), nullptr);
  MenuItem& settings = Add("Settings1", "Settings");
  Add(settings, "Inner", "Inner").isDefault = true;
  EXPECT_EQ(menu.DefaultItem(), nullptr);
  MenuItem& disabled = Add("Disabled", "Disabled");
  disabled.isDefault = true;
  disabled.enabled = false;
  EXPECT_EQ(menu.DefaultItem(), nullptr);
  MenuItem& first = Add("ShowHide1", "Show/Hide");
  first.isDefault = true;
  Add("Second", "Second").isDefault = true;
  EXPECT_EQ(menu.DefaultItem(), &first);
}

// Every marked character is a letter or digit of the caption, distinct in
// the list, and taking the markers out gives the caption back.
void ExpectValidKeys(const std::vector<std::string>& captions, const std::vector<std::string>& keyed) {
  // ASSERT leaves only this helper, not the calling test, but it does keep the loop below from
  // indexing captions past its end.
  ASSERT_EQ(keyed.size(), captions.size());
  std::set<char> keys;
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    EXPECT_EQ(TestMenus::StripAccessMarks(keyed[i]), captions[i]);
    // Stopping one short leaves a character to read after each "&". Written as at + 1 < size, the
    // bound also holds for an empty string, where size() - 1 would wrap around.
    for (std::size_t at = 0; at + 1 < keyed[i].size(); ++at) {
      if (keyed[i][at] != '&') continue;
      const char key = keyed[i][at + 1];
      // A doubled "&" is literal text. Both characters are skipped, so in "R&&D" the D is not
      // taken for a key.
      if (key == '&') {
        ++at;
        continue;
      }
      // The cast is needed because isalnum and tolower are undefined for negative char values,
      // which bytes of non-ASCII text can be.
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(key))) << keyed[i];
      // Keys are compared in lower case, since S and s are the same key; insert reports false when
      // the key was already used in this list.
      EXPECT_TRUE(keys.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(key)))).second)
          << "key " << key << " twice";
    }
  }
}

TEST(AccessKeys, AreDistinctPerMenuAndPreferWordStarts) {
  struct Case {
    std::vector<std::string> captions;
    std::vector<std::string> keyed;
  };
  // The start of a later word beats an inner letter: "Every Half Hour" finds E taken and gets H,
  // not v. "Due Date" has D at both word starts, which Download holds, so it falls back to u. With
  // ab, ba, ab there are two letters for three captions, and the last goes without.
  const Case cases[] = {
      {{"About...", "Tell a Friend...", "Download", "Show/Hide", "Due Date", "Skins", "Sounds", "Settings", "Exit"},
       {"&About...", "&Tell a Friend...", "&Download", "&Show/Hide", "D&ue Date", "S&kins", "S&ounds", "S&ettings",
        "E&xit"}},
      {{"Every Hour", "Every Half Hour", "Never"}, {"&Every Hour", "Every &Half Hour", "&Never"}},
      {{"Load at Startup", "Always On Top", "Display Shadow", "Show Days Remaining", "Show Stars"},
       {"&Load at Startup", "&Always On Top", "&Display Shadow", "&Show Days Remaining", "S&how Stars"}},
      {{"2008", "Skins", "skins", "SKINS"}, {"&2008", "&Skins", "s&kins", "SK&INS"}},
      // Nothing usable: punctuation, non-ASCII letters, a key already taken.
      {{"...", "-=-", "\xC3\x9C", "a", "A"}, {"...", "-=-", "\xC3\x9C", "&a", "A"}},
      {{"\xC3\x89p\xC3\xA9" "e"}, {"\xC3\x89&p\xC3\xA9" "e"}},
      // An earlier caption moves to another of its characters to make room.
      {{"ab", "a"}, {"a&b", "&a"}},
      {{"ab", "ba", "ab"}, {"&ab", "&ba", "ab"}},
      // A literal "&" is shown doubled and never taken for a marker.
      {{"R&D", "Rock & Roll", "&"}, {"&R&&D", "R&ock && Roll", "&&"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.captions));
    const std::vector<std::string> keyed = WithAccessKeys(c.captions);
    EXPECT_EQ(keyed, c.keyed);
    ExpectValidKeys(c.captions, keyed);
  }
}

TEST(AccessKeys, AsManyCaptionsAsPossibleGetOne) {
  // Taking the first free key in order would leave the last caption without.
  const std::vector<std::vector<std::string>> lists = {
      {"abc", "ab", "a"},
      {"ab", "bc", "cd", "a"},
      {"Sounds", "Skins", "S", "Sk", "So"},
  };
  // For abc, ab, a the greedy way gives a, then b, and leaves nothing for the third, although c,
  // b, a would serve them all. In the second list the change runs through the whole chain: ab
  // moves to b, bc to c and cd to d, which frees a.
  for (const std::vector<std::string>& captions : lists) {
    SCOPED_TRACE(::testing::PrintToString(captions));
    const std::vector<std::string> keyed = WithAccessKeys(captions);
    ExpectValidKeys(captions, keyed);
    // None of these captions holds an "&" of its own, so finding one means that a key was marked.
    for (const std::string& caption : keyed) EXPECT_NE(caption.find('&'), std::string::npos) << caption;
  }
}

}  // namespace
}  // namespace pinewick::ui
