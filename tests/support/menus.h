#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/menus.h"

namespace pinewick::testing {

// Popup menus: each TrackPopup records the menu as shown and returns the
// next scripted choice, or 0 (dismissed) when nothing is scripted.
class TestMenus : public platform::Menus {
 public:
  // --- platform::Menus
  // Throws std::logic_error when the scripted choice is not an enabled
  // command of the shown menu: the test expected another menu.
  int TrackPopup(const std::vector<platform::NativeMenuItem>& items, platform::Point at) override;
  platform::Point CursorPosition() override { return cursor_; }

  // --- scripting
  // The next menu shown picks the item reached by these captions, "&" access
  // marks removed ("&&" reads as "&"), e.g. {"Skins", "white"} or {"Exit"}.
  void ChooseNext(std::vector<std::string> captionPath) { choices_.push_back(std::move(captionPath)); }
  void SetCursor(platform::Point cursor) { cursor_ = cursor; }

  // --- inspection
  int ShownCount() const { return shownCount_; }
  const std::vector<platform::NativeMenuItem>& LastShown() const { return lastShown_; }
  platform::Point LastPosition() const { return lastPosition_; }
  std::size_t PendingChoices() const { return choices_.size(); }
  // LastShown() as Render() writes it.
  std::string LastShownText() const { return Render(lastShown_); }

  // One line per item, submenu items indented by two spaces per level:
  //   "-" for a separator; otherwise the caption as given, preceded by "*"
  //   for the default item and "[x] " (check) or "(o) " (radio) when checked,
  //   and followed by " >" for a submenu and " (disabled)" when disabled.
  // Every line ends in "\n".
  static std::string Render(const std::vector<platform::NativeMenuItem>& items);
  // "&Skins" -> "Skins", "R&&D" -> "R&D".
  static std::string StripAccessMarks(const std::string& caption);

 private:
  std::deque<std::vector<std::string>> choices_;
  platform::Point cursor_;
  int shownCount_ = 0;
  std::vector<platform::NativeMenuItem> lastShown_;
  platform::Point lastPosition_;
};

}  // namespace pinewick::testing
