/*
 * Describes the context menu as a tree of plain MenuNode values and checks such a tree against the
 * list of identities. Small helpers build on one another: Radio extends Check, and Check, like
 * Submenu, extends Command. DesignedMenu assembles the tree once and hands out the same one from
 * then on. CheckMenuIdentities walks a tree and gathers missing, repeated and misnamed identities
 * into one Error, because the stored settings find an item by its name.
 */
#include "app/menu_tree.h"

#include <array>
#include <functional>
#include <string>

#include "app/scaled_pictures.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"

namespace pinewick {

const char* MenuItemName(MenuItemId id) {
  // No default case, so a compiler can warn when a new identity is added without a name. These
  // strings reach the stored settings: changing one cuts the item off from the value saved under
  // the old name.
  switch (id) {
    case MenuItemId::kNone:
    case MenuItemId::kCount:
      return "";
    case MenuItemId::kAbout1:
      return "About1";
    case MenuItemId::kEllaFriend1:
      return "ellaFriend1";
    case MenuItemId::kDownload1:
      return "Download1";
    case MenuItemId::kShowHide1:
      return "ShowHide1";
    case MenuItemId::kDueDate1:
      return "DueDate1";
    case MenuItemId::kChristmasDecember2420071:
      return "ChristmasDecember2420071";
    case MenuItemId::kChristmas1:
      return "Christmas1";
    case MenuItemId::kNewYear1:
      return "NewYear1";
    case MenuItemId::kChristmasJanuary71:
      return "ChristmasJanuary71";
    case MenuItemId::kMyEvent1:
      return "MyEvent1";
    case MenuItemId::kSkins1:
      return "Skins1";
    case MenuItemId::kSounds1:
      return "Sounds1";
    case MenuItemId::kEveryHour1:
      return "EveryHour1";
    case MenuItemId::kEveryHalfHour1:
      return "EveryHalfHour1";
    case MenuItemId::kNever1:
      return "Never1";
    case MenuItemId::kSettings1:
      return "Settings1";
    case MenuItemId::kChbStartup:
      return "chbStartup";
    case MenuItemId::kOnTop1:
      return "OnTop1";
    case MenuItemId::kDisplayShadow1:
      return "DisplayShadow1";
    case MenuItemId::kShowDays1:
      return "ShowDays1";
    case MenuItemId::kShowRandomStars1:
      return "ShowRandomStars1";
    case MenuItemId::kGreetOnTheDay1:
      return "GreetOnTheDay1";
    case MenuItemId::kSize1:
      return "Size1";
    case MenuItemId::kExit1:
      return "Exit1";
  }
  return "";
}

namespace {

using W = TfrmOrvelCountdownClock;
using Id = MenuItemId;

// An item the window refers to: its name comes from its identity.
MenuNode Command(Id id, std::string caption, MenuHandler onClick) {
  MenuNode node;
  node.id = id;
  node.name = MenuItemName(id);
  node.caption = std::move(caption);
  node.onClick = onClick;
  return node;
}

// An item the window never refers to; the name still keeps the designed one.
MenuNode Command(std::string name, std::string caption, MenuHandler onClick) {
  // id stays kNone, so CheckMenuIdentities neither counts such an item nor checks its name.
  MenuNode node;
  node.name = std::move(name);
  node.caption = std::move(caption);
  node.onClick = onClick;
  return node;
}

MenuNode Separator(std::string name, int group = 0) {
  MenuNode node = Command(std::move(name), "-", nullptr);
  node.group = group;
  return node;
}

MenuNode Submenu(Id id, std::string caption, std::vector<MenuNode> children) {
  MenuNode node = Command(id, std::move(caption), nullptr);
  node.children = std::move(children);
  return node;
}

MenuNode Check(Id id, std::string caption, MenuHandler onClick, bool checked) {
  MenuNode node = Command(id, std::move(caption), onClick);
  node.autoCheck = true;
  node.checked = checked;
  return node;
}

// Items with the same group number form one set of alternatives. The tag is what a shared handler
// reads to tell its items apart: DueDateClick takes it as the holiday, SizeClick as the percent.
MenuNode Radio(Id id, std::string caption, MenuHandler onClick, int group, int tag, bool checked) {
  MenuNode node = Check(id, std::move(caption), onClick, checked);
  node.radio = true;
  node.group = group;
  node.tag = tag;
  return node;
}

constexpr int kDueDateGroup = 5;

// Checked by its handler once the dialog is accepted: Cancel changes nothing.
MenuNode MyEventItem() {
  // The tag -1 plays no part in choosing a date: DueTargetOf recognises this item by its address
  // and does not read the tag.
  MenuNode node = Radio(Id::kMyEvent1, "My Event...", &W::MyEvent1Click, kDueDateGroup, -1, false);
  node.autoCheck = false;
  return node;
}
constexpr int kChimeGroup = 1;
constexpr int kSizeGroup = 7;

// Sizes of the widget, percent of the display's scale; the item's tag is the percent.
std::vector<MenuNode> SizeItems() {
  std::vector<MenuNode> items;
  // For 100 this gives the item Size100 with the caption 100%, the tag 100 and the check mark. The
  // items carry no identity; CheckSizeItem later finds the right one by its tag.
  for (const int percent : kWidgetSizePercents) {
    MenuNode node = Command("Size" + std::to_string(percent), std::to_string(percent) + "%", &W::SizeClick);
    node.autoCheck = true;
    node.radio = true;
    node.group = kSizeGroup;
    node.tag = percent;
    node.checked = percent == 100;
    items.push_back(std::move(node));
  }
  return items;
}

// The years in the due date captions are starting text: UpdateDueDateCaptions replaces them with
// dates worked out from the clock. Christmas1 and EveryHour1 start as the checked items of their
// groups.
std::vector<MenuNode> BuildDesignedMenu() {
  // Built apart because Command has no parameter for isDefault.
  MenuNode showHide = Command(Id::kShowHide1, "Show/Hide", &W::ShowHide1Click);
  showHide.isDefault = true;
  return {
      Command(Id::kAbout1, "About...", &W::About1Click),
      Command(Id::kEllaFriend1, "Tell a Friend...", &W::ellaFriend1Click),
      Submenu(Id::kDownload1, "Download",
              {Command("DownloadSnowGlobe1", kProductSnowGlobe, &W::DownloadClick),
               Command("DownloadAdventCalendar1", kProductAdventCalendar, &W::DownloadClick)}),
      Separator("N1"),
      showHide,
      Submenu(Id::kDueDate1, "Due Date",
              {Radio(Id::kChristmasDecember2420071, "Christmas - December 24 2008", &W::DueDateClick, kDueDateGroup,
                     3, false),
               Radio(Id::kChristmas1, "Christmas - December 25 2008", &W::DueDateClick, kDueDateGroup, 0, true),
               Radio(Id::kNewYear1, "New Year - January 1 2009", &W::DueDateClick, kDueDateGroup, 1, false),
               Radio(Id::kChristmasJanuary71, "Julian Christmas - January 7 2009", &W::DueDateClick, kDueDateGroup,
                     2, false),
               MyEventItem(), Separator("N3", kDueDateGroup)}),
      Submenu(Id::kSkins1, "Skins", {}),
      Submenu(Id::kSounds1, "Sounds",
              {Radio(Id::kEveryHour1, "Every Hour", nullptr, kChimeGroup, 0, true),
               Radio(Id::kEveryHalfHour1, "Every Half Hour", nullptr, kChimeGroup, 0, false),
               Radio(Id::kNever1, "Never", nullptr, kChimeGroup, 0, false), Separator("N5")}),
      Separator("N4"),
      Submenu(Id::kSettings1, "Settings",
              {Check(Id::kChbStartup, "Load at Startup", &W::chbStartupClick, true),
               Check(Id::kOnTop1, "Always On Top", &W::OnTop1Click, true),
               Check(Id::kDisplayShadow1, "Display Shadow", &W::DisplayShadow1Click, true),
               Check(Id::kShowDays1, "Show Days Remaining", nullptr, true),
               Check(Id::kShowRandomStars1, "Show Stars", nullptr, true),
               Check(Id::kGreetOnTheDay1, "Greet on the Day", &W::GreetOnTheDay1Click, true),
               Submenu(Id::kSize1, "Size", SizeItems())}),
      Separator("N2"),
      Command(Id::kExit1, "Exit", &W::Exit1Click),
  };
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string text;
  // The separator goes in front of a part once text is no longer empty: "a" and "b" with ", " give
  // "a, b".
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

}  // namespace

const std::vector<MenuNode>& DesignedMenu() {
  // Built on the first call; the reference stays valid until the program ends, so callers may keep
  // pointers to its nodes.
  static const std::vector<MenuNode> menu = BuildDesignedMenu();
  return menu;
}

void CheckMenuIdentities(const std::vector<MenuNode>& menu) {
  std::array<int, static_cast<std::size_t>(MenuItemId::kCount)> carriers{};
  std::vector<std::string> problems;
  // A std::function, since a lambda needs a name it can call itself by to reach the children.
  std::function<void(const std::vector<MenuNode>&)> visit = [&](const std::vector<MenuNode>& nodes) {
    for (const MenuNode& node : nodes) {
      const auto index = static_cast<std::size_t>(node.id);
      // Must precede the use of index below. kCount equals the size and is refused here as well;
      // this fault ends the walk at once instead of joining the list.
      if (index >= carriers.size()) throw Error("a context menu item has an unknown identity: " + std::to_string(index));
      if (node.id != MenuItemId::kNone) {
        ++carriers[index];
        // The stored settings know an item by its name alone.
        if (node.name != MenuItemName(node.id)) {
          problems.push_back("the context menu item for " + std::string(MenuItemName(node.id)) + " is named \"" +
                             node.name + "\"");
        }
      }
      visit(node.children);
    }
  };
  visit(menu);

  std::vector<std::string> missing;
  std::vector<std::string> repeated;
  // Starts at 1 to pass over kNone, which any number of items may carry.
  for (std::size_t i = 1; i < carriers.size(); ++i) {
    const char* name = MenuItemName(static_cast<MenuItemId>(i));
    if (carriers[i] == 0) missing.emplace_back(name);
    if (carriers[i] > 1) repeated.emplace_back(name);
  }
  // Missing items go first, then wrong names in menu order, then repeats. A menu lacking just
  // About1 and Exit1 gives "the context menu has no item for About1, Exit1".
  if (!missing.empty()) problems.insert(problems.begin(), "the context menu has no item for " + Join(missing, ", "));
  if (!repeated.empty()) problems.push_back("the context menu has more than one item for " + Join(repeated, ", "));
  if (!problems.empty()) throw Error(Join(problems, "; "));
}

}  // namespace pinewick
