#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/application.h"
#include "ui/menu_item.h"

namespace pinewick::ui {

// A context menu: a tree of items that is turned into a native menu each time
// it opens, and whose chosen command runs as a guarded event handler.
class PopupMenu {
 public:
  explicit PopupMenu(Application& app);
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // The top-level items are the children of this unnamed root.
  MenuItem& Items() { return items_; }

  // Runs (guarded) just before every opening; may rebuild items.
  std::function<void()> onPopup;

  // Runs onPopup, shows the visible items at `at` (screen coordinates) and
  // clicks the chosen one. Returns once the menu has closed.
  void Popup(platform::Point at);

  // The first enabled item marked default among the top-level items.
  MenuItem* DefaultItem() const;

 private:
  struct Command;
  static std::vector<platform::NativeMenuItem> Level(const MenuItem& menu, std::vector<Command>& commands);

  Application& app_;
  MenuItem items_{"", ""};
};

// The visible children of `menu` as they are shown: separators that would
// stand first, last or right after another shown separator are left out.
std::vector<MenuItem*> ShownChildren(const MenuItem& menu);

// The captions of one (sub)menu with access keys: an "&" before an ASCII
// letter or digit, distinct within the list (letter case ignored). In list
// order, each caption takes its first free character that starts a word,
// else its first free one anywhere. When none is free, an earlier caption
// moves to another character of its own if that frees one, so as many
// captions as possible get a key. A caption without letters or digits gets
// none. Every "&" of the caption itself is shown literally ("&&").
std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions);

}  // namespace pinewick::ui
