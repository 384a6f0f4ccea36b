/*
 * Builds small menu trees and checks clicks, check marks, radio groups, ownership of children,
 * lookups and the stripping of ampersand markers. Clicking an enabled item first flips its mark if
 * autoCheck is set and then runs its handler. Marking a radio item clears the other radio items
 * with the same groupIndex under the same parent, whether the mark comes from a click or from
 * SetChecked. Parents own their items, so deleting one destroys its whole subtree.
 */
#include "ui/menu_item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"

namespace pinewick::ui {
namespace {

// The parent takes ownership; the returned reference is valid only until the item is deleted or
// its parent is cleared or destroyed.
MenuItem& AddItem(MenuItem& parent, const std::string& name, const std::string& caption) {
  return parent.Add(std::make_unique<MenuItem>(name, caption));
}

MenuItem& AddRadio(MenuItem& parent, const std::string& name, int group, bool checked = false) {
  MenuItem& item = AddItem(parent, name, name);
  item.autoCheck = true;
  item.radioItem = true;
  item.groupIndex = group;
  // Comes last on purpose: clearing the rest of the group needs the parent, the radio flag and the
  // group index to be in place.
  item.SetChecked(checked);
  return item;
}

// Two radio groups under one parent, a plain check item sharing a group
// index, and a second parent using the same group index.
class RadioMenu : public ::testing::Test {
 protected:
  RadioMenu() {
    MenuItem& due = AddItem(root, "DueDate1", "Due Date");
    AddRadio(due, "Eve", 5);
    AddRadio(due, "Christmas1", 5, true);
    AddRadio(due, "NewYear1", 5);
    AddRadio(due, "Julian", 5);
    AddRadio(due, "Other0", 0, true);
    MenuItem& check = AddItem(due, "Plain5", "Plain");
    check.autoCheck = true;
    check.groupIndex = 5;
    // Christmas1 keeps its mark here, because an item without the radio flag takes no part in the
    // group.
    check.SetChecked(true);
    MenuItem& sounds = AddItem(root, "Sounds1", "Sounds");
    AddRadio(sounds, "Elsewhere5", 5, true);
  }

  bool IsChecked(const std::string& name) { return Find(name).Checked(); }
  MenuItem& Find(const std::string& name) {
    MenuItem* item = root.FindByName(name);
    // Throwing makes a misspelt name fail with a clear message instead of dereferencing null.
    if (item == nullptr) throw std::logic_error("no item " + name);
    return *item;
  }

  MenuItem root{"", ""};
};

TEST(MenuItemClick, AutoCheckTogglesTheMarkBeforeTheHandlerRuns) {
  struct Case {
    bool autoCheck;
    bool checkedBefore;
    // The mark as it stands when the handler runs: flipped from `checkedBefore` with autoCheck,
    // otherwise unchanged.
    bool seenByHandler;
  };
  const Case cases[] = {
      {true, false, true},
      {true, true, false},
      {false, false, false},
      {false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "autoCheck " << c.autoCheck << ", checked " << c.checkedBefore);
    MenuItem item("OnTop1", "Always On Top");
    item.autoCheck = c.autoCheck;
    item.SetChecked(c.checkedBefore);
    std::vector<bool> seen;
    MenuItem* sender = nullptr;
    item.onClick = [&](MenuItem& s) {
      sender = &s;
      seen.push_back(s.Checked());
    };
    item.Click();
    // Must be an ASSERT, since the next line reads seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.seenByHandler);
    EXPECT_EQ(item.Checked(), c.seenByHandler);
    EXPECT_EQ(sender, &item);
  }
}

// A disabled item neither flips its mark nor runs its handler.
TEST(MenuItemClick, ADisabledItemIgnoresTheClick) {
  MenuItem item("OnTop1", "Always On Top");
  item.autoCheck = true;
  item.enabled = false;
  int clicks = 0;
  item.onClick = [&](MenuItem&) { ++clicks; };
  item.Click();
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(item.Checked());
}

// The mark is flipped before the handler runs and is not rolled back when the handler throws, so a
// caller that catches the error finds the item checked.
TEST(MenuItemClick, HandlerErrorsReachTheCallerAfterTheMarkChanged) {
  MenuItem item("chbStartup", "Load at Startup");
  item.autoCheck = true;
  item.onClick = [](MenuItem&) { throw Error("Failed to set data for 'Pinewick'"); };
  EXPECT_THROW(item.Click(), Error);
  EXPECT_TRUE(item.Checked());
}

// Delete(0) destroys the item, and its onClick with it, while Click is still on the stack. Click
// therefore has to keep the running handler alive by itself and must not touch the item
// afterwards.
TEST(MenuItemClick, AHandlerMayDeleteItsOwnItem) {
  MenuItem root("", "");
  MenuItem& doomed = AddItem(root, "snow", "snow");
  AddItem(root, "white", "white");
  std::string seenName;
  bool finished = false;
  doomed.onClick = [&](MenuItem& sender) {
    // Copied before the deletion, as `sender` dangles from then on.
    seenName = sender.name;
    root.Delete(0);
    // The captures must outlive the item (the sanitizer build checks).
    finished = true;
  };
  doomed.Click();
  EXPECT_EQ(seenName, "snow");
  EXPECT_TRUE(finished);
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.Item(0).name, "white");
}

TEST_F(RadioMenu, CheckingARadioItemClearsOnlyItsParentsGroup) {
  // By a click and by code, as the settings restore does.
  for (const bool byClick : {true, false}) {
    SCOPED_TRACE(byClick ? "click" : "SetChecked");
    // Resets the group for each round. Without it NewYear1 would still be checked in a second
    // click round, and clicking would uncheck it.
    Find("Christmas1").SetChecked(true);
    if (byClick) {
      Find("NewYear1").Click();
    } else {
      Find("NewYear1").SetChecked(true);
    }
    EXPECT_TRUE(IsChecked("NewYear1"));
    EXPECT_FALSE(IsChecked("Christmas1"));
    EXPECT_FALSE(IsChecked("Eve"));
    EXPECT_FALSE(IsChecked("Julian"));
    // Another group index, a non-radio item of the same index, another parent.
    EXPECT_TRUE(IsChecked("Other0"));
    EXPECT_TRUE(IsChecked("Plain5"));
    EXPECT_TRUE(IsChecked("Elsewhere5"));
  }
}

// Christmas1 starts out checked; Eve takes the mark from it, and Julian then takes it from Eve.
TEST_F(RadioMenu, LaterMarksWinWhenMarksAreRestoredInTurn) {
  Find("Eve").SetChecked(true);
  Find("Julian").SetChecked(true);
  EXPECT_FALSE(IsChecked("Eve"));
  EXPECT_FALSE(IsChecked("Christmas1"));
  EXPECT_TRUE(IsChecked("Julian"));
}

// The autoCheck flip applies to radio items too, so a second click removes the mark and picks no
// replacement. The handler still runs once.
TEST_F(RadioMenu, ClickingTheCheckedRadioItemLeavesTheGroupWithoutMark) {
  std::vector<std::string> handled;
  Find("Christmas1").onClick = [&](MenuItem& sender) { handled.push_back(sender.name); };
  Find("Christmas1").Click();
  EXPECT_EQ(handled, std::vector<std::string>{"Christmas1"});
  for (const char* name : {"Eve", "Christmas1", "NewYear1", "Julian"}) EXPECT_FALSE(IsChecked(name)) << name;
  EXPECT_TRUE(IsChecked("Other0"));
}

TEST_F(RadioMenu, UncheckingARadioItemChecksNoOther) {
  Find("Christmas1").SetChecked(false);
  for (const char* name : {"Eve", "Christmas1", "NewYear1", "Julian"}) EXPECT_FALSE(IsChecked(name)) << name;
}

// Clearing happens when a mark is set, and at that moment the item has no parent and so no
// siblings. Add does not enforce the group, which leaves two items of group 5 checked.
TEST_F(RadioMenu, AnItemMadeCheckedBeforeItIsAddedClearsNobody) {
  auto item = std::make_unique<MenuItem>("Extra", "Extra");
  item->radioItem = true;
  item->groupIndex = 5;
  item->SetChecked(true);
  Find("DueDate1").Add(std::move(item));
  EXPECT_TRUE(IsChecked("Extra"));
  EXPECT_TRUE(IsChecked("Christmas1"));
}

TEST(MenuItemTree, AddKeepsOrderAndSetsTheParent) {
  MenuItem root("", "");
  MenuItem& a = AddItem(root, "A", "a");
  MenuItem& b = AddItem(root, "B", "b");
  MenuItem& b1 = AddItem(b, "B1", "b1");
  EXPECT_EQ(root.Count(), 2);
  EXPECT_EQ(&root.Item(0), &a);
  EXPECT_EQ(&root.Item(1), &b);
  EXPECT_EQ(a.Parent(), &root);
  EXPECT_EQ(b1.Parent(), &b);
  EXPECT_EQ(root.Parent(), nullptr);
  EXPECT_THROW(root.Add(nullptr), Error);
}

TEST(MenuItemTree, DeleteAndClearDestroyTheChildren) {
  MenuItem root("", "");
  // Each handler holds a copy of this pointer, so use_count tells how many items are alive: 1 + 3
  // × 2 = 7 at first, 5 once B and B1 are gone, and 1 after Clear.
  auto sentinel = std::make_shared<int>(0);
  for (const char* name : {"A", "B", "C"}) {
    MenuItem& item = AddItem(root, name, name);
    item.onClick = [sentinel](MenuItem&) {};
    AddItem(item, std::string(name) + "1", "child").onClick = [sentinel](MenuItem&) {};
  }
  EXPECT_EQ(sentinel.use_count(), 7);
  root.Delete(1);
  EXPECT_EQ(sentinel.use_count(), 5);
  ASSERT_EQ(root.Count(), 2);
  EXPECT_EQ(root.Item(0).name, "A");
  EXPECT_EQ(root.Item(1).name, "C");
  root.Clear();
  EXPECT_EQ(root.Count(), 0);
  EXPECT_EQ(sentinel.use_count(), 1);
}

TEST(MenuItemTree, IndexesOutOfRangeRaiseAClearErrorAndChangeNothing) {
  MenuItem root("Sounds1", "Sounds");
  AddItem(root, "EveryHour1", "Every Hour");
  // With a single child only index 0 is valid, so -1 and 1 are the nearest values on either side.
  for (const int index : {-1, 1, 7}) {
    SCOPED_TRACE(index);
    try {
      root.Delete(index);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()),
                "Menu index out of range: " + std::to_string(index) + " of 1 items in 'Sounds1'");
    }
    EXPECT_THROW(root.Item(index), Error);
    EXPECT_EQ(root.Count(), 1);
  }
}

TEST(MenuItemTree, FindByCaptionLooksAtDirectChildrenIgnoringCaseAndMarkers) {
  MenuItem root("", "");
  AddItem(root, "About1", "About...");
  MenuItem& skins = AddItem(root, "Skins1", "Skins");
  AddItem(skins, "Inner", "Deep");
  AddItem(root, "RandD", "R&&D");
  struct Case {
    const char* wanted;
    const char* found;  // item name, or nullptr
  };
  // Markers are stripped from the wanted text as well, and the whole caption must match: "Skin"
  // and "Skins " with its trailing space find nothing. "Deep" is a grandchild of the root, so it
  // is not found either.
  const Case cases[] = {
      {"Skins", "Skins1"}, {"skins", "Skins1"}, {"SKINS", "Skins1"}, {"&Skins", "Skins1"}, {"S&kins", "Skins1"},
      {"Skin", nullptr},   {"Skins ", nullptr}, {"Deep", nullptr},   {"R&&D", "RandD"},    {"about...", "About1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    MenuItem* item = root.FindByCaption(c.wanted);
    if (c.found == nullptr) {
      EXPECT_EQ(item, nullptr);
    } else {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->name, c.found);
    }
  }
}

TEST(MenuItemTree, FindByNameSearchesTheItemAndAllDescendants) {
  MenuItem root("PopupItems", "");
  MenuItem& settings = AddItem(root, "Settings1", "Settings");
  MenuItem& onTop = AddItem(settings, "OnTop1", "Always On Top");
  // A separator with an empty name, so the search for "" below has an item it could match and must
  // still return null.
  AddItem(settings, "", "-");
  MenuItem& deep = AddItem(AddItem(settings, "Sub", "Sub"), "Deep1", "Deep");
  EXPECT_EQ(root.FindByName("PopupItems"), &root);
  EXPECT_EQ(root.FindByName("OnTop1"), &onTop);
  EXPECT_EQ(root.FindByName("Deep1"), &deep);
  EXPECT_EQ(settings.FindByName("Settings1"), &settings);
  // Unlike captions, names are compared with regard to case.
  EXPECT_EQ(root.FindByName("ontop1"), nullptr);
  EXPECT_EQ(root.FindByName(""), nullptr);
  // The search goes downwards only; an item does not find its own parent.
  EXPECT_EQ(onTop.FindByName("Settings1"), nullptr);
}

TEST(StripAccessMarkers, RemovesMarkersAndKeepsDoubledAmpersands) {
  // A doubled ampersand becomes one literal "&" and a single one is dropped, even at the end of
  // the text. In "&&&a" the first two give "&" and the third is a marker, leaving "&a".
  const std::pair<const char*, const char*> cases[] = {
      {"&Skins", "Skins"}, {"S&kins", "Skins"}, {"R&&D", "R&D"}, {"&&&a", "&a"}, {"end&", "end"}, {"", ""},
  };
  for (const auto& [caption, plain] : cases) EXPECT_EQ(StripAccessMarkers(caption), plain) << caption;
}

}  // namespace
}  // namespace pinewick::ui
