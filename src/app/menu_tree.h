#pragma once

#include <string>
#include <vector>

namespace pinewick {

class TfrmOrvelCountdownClock;
namespace ui {
class MenuItem;
}

// The designed items the window keeps a field for. Each is named like its
// field, and that name is also the item's name in the stored settings.
enum class MenuItemId {
  kNone,  // an item the window never refers to
  kAbout1,
  kEllaFriend1,
  kDownload1,
  kShowHide1,
  kDueDate1,
  kChristmasDecember2420071,
  kChristmas1,
  kNewYear1,
  kChristmasJanuary71,
  kMyEvent1,
  kSkins1,
  kSounds1,
  kEveryHour1,
  kEveryHalfHour1,
  kNever1,
  kSettings1,
  kChbStartup,
  kOnTop1,
  kDisplayShadow1,
  kShowDays1,
  kShowRandomStars1,
  kGreetOnTheDay1,
  kSize1,
  kExit1,
  kCount,  // not an item: the end of the list
};

// "About1" for kAbout1; empty for kNone and kCount.
const char* MenuItemName(MenuItemId id);

// What a click on a designed item runs.
using MenuHandler = void (TfrmOrvelCountdownClock::*)(ui::MenuItem& sender);

// One designed item of the context menu.
struct MenuNode {
  MenuItemId id = MenuItemId::kNone;
  std::string name;
  std::string caption;
  MenuHandler onClick = nullptr;
  int tag = 0;
  bool autoCheck = false;
  bool radio = false;
  int group = 0;
  bool checked = false;
  bool isDefault = false;
  std::vector<MenuNode> children;
};

// The context menu as designed, top-level items in display order.
const std::vector<MenuNode>& DesignedMenu();

// Raises pinewick::Error unless every identity other than kNone is carried by
// exactly one item of `menu`, at any depth, under its own name; the text
// names every identity that is not.
void CheckMenuIdentities(const std::vector<MenuNode>& menu);

// Names of the two "Download" entries' products, shown as their captions.
inline constexpr const char* kProductSnowGlobe = "Quillmark Snow Globe";
inline constexpr const char* kProductAdventCalendar = "Quillmark Advent Calendar";

}  // namespace pinewick
