#pragma once

#include <string>
#include <vector>

namespace pinewick {

// What a designed menu item's click does; the window maps each to its handler.
enum class MenuCommand {
  kNone,
  kAbout,
  kTellAFriend,
  kDownload,
  kShowHide,
  kDueDate,
  kStartup,
  kOnTop,
  kDisplayShadow,
  kExit,
};

// One designed item of the context menu.
struct MenuNode {
  std::string name;
  std::string caption;
  MenuCommand command = MenuCommand::kNone;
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

// Names of the two "Download" entries' products, shown as their captions.
inline constexpr const char* kProductSnowGlobe = "Quillmark Snow Globe";
inline constexpr const char* kProductAdventCalendar = "Quillmark Advent Calendar";

}  // namespace pinewick
