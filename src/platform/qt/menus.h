#pragma once

#include <QMenu>

#include <functional>
#include <memory>
#include <vector>

#include "platform/menus.h"

namespace pinewick::qt {

// Popup menus built afresh for every showing; "&" marks the access keys as
// in the program's captions, and a run of radio items is one exclusive group.
class QtMenus final : public platform::Menus {
 public:
  int TrackPopup(const std::vector<platform::NativeMenuItem>& items, platform::Point at) override;
  platform::Point CursorPosition() override;

  // Called with the menu once it is built, before it shows; for tests.
  void OnShowing(std::function<void(QMenu&)> hook) { onShowing_ = std::move(hook); }

 private:
  std::function<void(QMenu&)> onShowing_;
};

// Fills `menu` with `items`; each action carries its command as its data.
void BuildMenu(QMenu& menu, const std::vector<platform::NativeMenuItem>& items);

}  // namespace pinewick::qt
