#include "app/menu_tree.h"

namespace pinewick {

namespace {

MenuNode Command(std::string name, std::string caption, MenuCommand command) {
  MenuNode node;
  node.name = std::move(name);
  node.caption = std::move(caption);
  node.command = command;
  return node;
}

MenuNode Separator(std::string name, int group = 0) {
  MenuNode node;
  node.name = std::move(name);
  node.caption = "-";
  node.group = group;
  return node;
}

MenuNode Submenu(std::string name, std::string caption, std::vector<MenuNode> children) {
  MenuNode node;
  node.name = std::move(name);
  node.caption = std::move(caption);
  node.children = std::move(children);
  return node;
}

MenuNode Check(std::string name, std::string caption, MenuCommand command, bool checked) {
  MenuNode node = Command(std::move(name), std::move(caption), command);
  node.autoCheck = true;
  node.checked = checked;
  return node;
}

MenuNode Radio(std::string name, std::string caption, MenuCommand command, int group, int tag, bool checked) {
  MenuNode node = Check(std::move(name), std::move(caption), command, checked);
  node.radio = true;
  node.group = group;
  node.tag = tag;
  return node;
}

constexpr int kDueDateGroup = 5;
constexpr int kChimeGroup = 1;

std::vector<MenuNode> BuildDesignedMenu() {
  MenuNode showHide = Command("ShowHide1", "Show/Hide", MenuCommand::kShowHide);
  showHide.isDefault = true;
  return {
      Command("About1", "About...", MenuCommand::kAbout),
      Command("ellaFriend1", "Tell a Friend...", MenuCommand::kTellAFriend),
      Submenu("Download1", "Download",
              {Command("DownloadSnowGlobe1", kProductSnowGlobe, MenuCommand::kDownload),
               Command("DownloadAdventCalendar1", kProductAdventCalendar, MenuCommand::kDownload)}),
      Separator("N1"),
      showHide,
      Submenu("DueDate1", "Due Date",
              {Radio("ChristmasDecember2420071", "Christmas - December 24 2008", MenuCommand::kDueDate, kDueDateGroup,
                     3, false),
               Radio("Christmas1", "Christmas - December 25 2008", MenuCommand::kDueDate, kDueDateGroup, 0, true),
               Radio("NewYear1", "New Year - January 1 2009", MenuCommand::kDueDate, kDueDateGroup, 1, false),
               Radio("ChristmasJanuary71", "Julian Christmas - January 7 2009", MenuCommand::kDueDate, kDueDateGroup,
                     2, false),
               Separator("N3", kDueDateGroup)}),
      Submenu("Skins1", "Skins", {}),
      Submenu("Sounds1", "Sounds",
              {Radio("EveryHour1", "Every Hour", MenuCommand::kNone, kChimeGroup, 0, true),
               Radio("EveryHalfHour1", "Every Half Hour", MenuCommand::kNone, kChimeGroup, 0, false),
               Radio("Never1", "Never", MenuCommand::kNone, kChimeGroup, 0, false), Separator("N5")}),
      Separator("N4"),
      Submenu("Settings1", "Settings",
              {Check("chbStartup", "Load at Startup", MenuCommand::kStartup, true),
               Check("OnTop1", "Always On Top", MenuCommand::kOnTop, true),
               Check("DisplayShadow1", "Display Shadow", MenuCommand::kDisplayShadow, true),
               Check("ShowDays1", "Show Days Remaining", MenuCommand::kNone, true),
               Check("ShowRandomStars1", "Show Stars", MenuCommand::kNone, true)}),
      Separator("N2"),
      Command("Exit1", "Exit", MenuCommand::kExit),
  };
}

}  // namespace

const std::vector<MenuNode>& DesignedMenu() {
  static const std::vector<MenuNode> menu = BuildDesignedMenu();
  return menu;
}

}  // namespace pinewick
