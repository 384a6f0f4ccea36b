/*
 * Checks how the window ties its menu fields to the rows of a menu table. One group starts the
 * widget with the designed table and compares each field with the item stored under its name. The
 * other changes a copy of that table, by dropping, repeating, renaming or giving a row another
 * identity or handler, and builds the window from it directly. A table that breaks the tie must
 * make the constructor throw and leave the simulated platform as if nothing had been started.
 */
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/menu_tree.h"
#include "base/error.h"

namespace pinewick::testing {
namespace {

using Field = ui::MenuItem* TfrmOrvelCountdownClock::*;
using W = TfrmOrvelCountdownClock;

// Each field the window refers to, with the name its item is stored under.
struct FieldCase {
  // A pointer to member, so one table serves for any window object.
  Field field;
  const char* name;
};

// The first test compares the number of rows with MenuItemId::kCount, so a new identity needs a
// row here as well.
const FieldCase kFields[] = {
    {&W::About1, "About1"},
    {&W::ellaFriend1, "ellaFriend1"},
    {&W::Download1, "Download1"},
    {&W::ShowHide1, "ShowHide1"},
    {&W::DueDate1, "DueDate1"},
    {&W::ChristmasDecember2420071, "ChristmasDecember2420071"},
    {&W::Christmas1, "Christmas1"},
    {&W::NewYear1, "NewYear1"},
    {&W::ChristmasJanuary71, "ChristmasJanuary71"},
    {&W::MyEvent1, "MyEvent1"},
    {&W::Skins1, "Skins1"},
    {&W::Sounds1, "Sounds1"},
    {&W::EveryHour1, "EveryHour1"},
    {&W::EveryHalfHour1, "EveryHalfHour1"},
    {&W::Never1, "Never1"},
    {&W::Settings1, "Settings1"},
    {&W::chbStartup, "chbStartup"},
    {&W::OnTop1, "OnTop1"},
    {&W::DisplayShadow1, "DisplayShadow1"},
    {&W::ShowDays1, "ShowDays1"},
    {&W::ShowRandomStars1, "ShowRandomStars1"},
    {&W::GreetOnTheDay1, "GreetOnTheDay1"},
    {&W::Size1, "Size1"},
    {&W::Exit1, "Exit1"},
};

// A change to one item of a menu table, given the list it sits in and its place there.
using Change = std::function<void(std::vector<MenuNode>& siblings, std::size_t index)>;

// Searches depth first, an item before its children, and changes only the first match. It must
// return right after the change, because dropping or repeating an item alters the very list the
// loop walks through.
bool ChangeNamed(std::vector<MenuNode>& nodes, const std::string& name, const Change& change) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].name == name) {
      change(nodes, i);
      return true;
    }
    if (ChangeNamed(nodes[i].children, name, change)) return true;
  }
  return false;
}

// The designed menu with the item of this name changed.
std::vector<MenuNode> DesignedWith(const std::string& name, const Change& change) {
  // A fresh copy for each call, so one case's change never reaches the next.
  std::vector<MenuNode> menu = DesignedMenu();
  EXPECT_TRUE(ChangeNamed(menu, name, change)) << "no designed item " << name;
  return menu;
}

// Erasing a node takes its children with it, which is how dropping "Settings1" loses eight items
// at once.
const Change kDrop = [](std::vector<MenuNode>& siblings, std::size_t i) {
  siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(i));
};
// The twin goes to the end of the same list with the same name and identity.
const Change kRepeat = [](std::vector<MenuNode>& siblings, std::size_t i) {
  const MenuNode copy = siblings[i];
  siblings.push_back(copy);
};
Change GiveIdentity(MenuItemId id) {
  // Captures by value, because the returned function outlives this call's parameter.
  return [id](std::vector<MenuNode>& siblings, std::size_t i) { siblings[i].id = id; };
}
Change Rename(std::string name) {
  return [name](std::vector<MenuNode>& siblings, std::size_t i) { siblings[i].name = name; };
}

class MenuIdentity : public AppTest {};

TEST_F(MenuIdentity, EveryFieldHoldsTheDesignedItemOfItsName) {
  ASSERT_EQ(std::size(kFields), static_cast<std::size_t>(MenuItemId::kCount) - 1) << "a field missing from the table";
  Start();
  ui::MenuItem& root = W().PopupMenu1.Items();
  // Collects the addresses, so two fields that hold the same item make the set smaller than the
  // table.
  std::set<const ui::MenuItem*> distinct;
  for (const FieldCase& c : kFields) {
    // The call binds tighter than the pointer-to-member operator, so W() gives the window first
    // and the field is then picked from it.
    const ui::MenuItem* item = W().*c.field;
    ASSERT_NE(item, nullptr) << c.name;
    EXPECT_EQ(item->name, c.name);
    EXPECT_EQ(root.FindByName(c.name), item) << c.name;
    distinct.insert(item);
  }
  EXPECT_EQ(distinct.size(), std::size(kFields));
}

TEST_F(MenuIdentity, TheClickRunsTheHandlerOfTheItemsOwnRow) {
  // "Exit" given the show/hide handler: it hides the widget and ends nothing.
  const std::vector<MenuNode> menu = DesignedWith("Exit1", [](std::vector<MenuNode>& siblings, std::size_t i) {
    // Before "::" the compiler looks only for types and namespaces, so W is the alias here and not
    // the fixture's function of that name.
    siblings[i].onClick = &W::ShowHide1Click;
  });
  // Built by hand instead of through Start, to pass in the changed table. The application is
  // declared first so that it is destroyed after the window that refers to it.
  ui::Application app(os.Table());
  TfrmOrvelCountdownClock window(app, menu);
  window.Show();
  ASSERT_TRUE(os.Window().Visible());
  window.Exit1->Click();
  EXPECT_FALSE(os.Window().Visible());
  EXPECT_FALSE(os.Loop().QuitRequested());
  EXPECT_TRUE(MessageTexts().empty());
}

// A table that has lost an item the window refers to, or mixed one up.
struct BrokenMenuCase {
  const char* what;
  const char* item;  // the designed name of the item changed
  Change change;
  // The complete message, so the order and wording of several complaints are tested too.
  const char* error;
};

// GoogleTest calls this to print a parameter. Without it a failure would show the struct as raw
// bytes.
void PrintTo(const BrokenMenuCase& c, std::ostream* out) { *out << c.what; }

class MenuIdentityBroken : public MenuIdentity, public ::testing::WithParamInterface<BrokenMenuCase> {};

TEST_P(MenuIdentityBroken, FailsAtCreationAndLeavesNothingBehind) {
  const BrokenMenuCase& c = GetParam();
  const std::vector<MenuNode> menu = DesignedWith(c.item, c.change);
  ui::Application app(os.Table());
  try {
    // A constructor that throws gets no destructor call for its object, so what it had set up must
    // be undone on the way out. The checks after the catch look for leftovers.
    TfrmOrvelCountdownClock window(app, menu);
    ADD_FAILURE() << "the window was built";
  } catch (const Error& error) {
    EXPECT_EQ(std::string(error.what()), c.error);
  }
  // The window had been created once before the table was refused, and it is gone again.
  EXPECT_EQ(os.Window().CreateCount(), 1);
  EXPECT_FALSE(os.Window().Exists());
  EXPECT_TRUE(os.Window().VisibleCalls().empty());
  EXPECT_EQ(os.Tray().AddCount(), 0);
  EXPECT_TRUE(os.Registry().Log().empty());
  EXPECT_EQ(os.Registry().OpenKeyCount(), 0);
  EXPECT_TRUE(MessageTexts().empty());
  // The application must not keep a pointer to the window that failed.
  EXPECT_EQ(app.MainForm(), nullptr);
}

// One wrong row can bring several complaints, joined by semicolons. "NewYear1" with the identity
// of Christmas1 leaves its own identity without an item, gives Christmas1 a wrong name and makes
// Christmas1 appear twice.
INSTANTIATE_TEST_SUITE_P(
    Tables, MenuIdentityBroken,
    ::testing::Values(
        BrokenMenuCase{"TopLevelItemDropped", "Exit1", kDrop, "the context menu has no item for Exit1"},
        BrokenMenuCase{"SubmenuItemDropped", "OnTop1", kDrop, "the context menu has no item for OnTop1"},
        BrokenMenuCase{"SubmenuDroppedWithItsItems", "Settings1", kDrop,
                       "the context menu has no item for Settings1, chbStartup, OnTop1, DisplayShadow1, ShowDays1, "
                       "ShowRandomStars1, GreetOnTheDay1, Size1"},
        // Its name alone no longer makes it the window's "Skins".
        BrokenMenuCase{"IdentityTakenAway", "Skins1", GiveIdentity(MenuItemId::kNone),
                       "the context menu has no item for Skins1"},
        BrokenMenuCase{"IdentityOfAnother", "NewYear1", GiveIdentity(MenuItemId::kChristmas1),
                       "the context menu has no item for NewYear1; the context menu item for Christmas1 is named "
                       "\"NewYear1\"; the context menu has more than one item for Christmas1"},
        // Its stored check mark would be lost to a name the settings never had.
        BrokenMenuCase{"NameChanged", "OnTop1", Rename("AlwaysOnTop1"),
                       "the context menu item for OnTop1 is named \"AlwaysOnTop1\""},
        BrokenMenuCase{"ItemTwice", "Exit1", kRepeat, "the context menu has more than one item for Exit1"}),
    [](const auto& tpi) { return std::string(tpi.param.what); });

}  // namespace
}  // namespace pinewick::testing
