/*
 * Turns a tree of menu items into a Qt menu, shows it and returns the chosen command. BuildMenu
 * calls itself for each submenu; TrackPopup blocks in exec() until the menu closes.
 */
#include "platform/qt/menus.h"

#include <QActionGroup>
#include <QCursor>

namespace pinewick::qt {

void BuildMenu(QMenu& menu, const std::vector<platform::NativeMenuItem>& items) {
  QActionGroup* group = nullptr;
  for (const platform::NativeMenuItem& item : items) {
    // An item that is not radio ends the run, so the next radio item starts a new exclusive group.
    if (!item.radio) group = nullptr;
    if (item.separator) {
      menu.addSeparator();
      continue;
    }
    const QString caption = QString::fromStdString(item.caption);
    if (!item.children.empty()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(item.enabled);
      BuildMenu(*sub, item.children);
      continue;
    }
    QAction* action = menu.addAction(caption);
    action->setData(item.command);
    action->setEnabled(item.enabled);
    if (item.radio) {
      // The menu is the group's parent and deletes it.
      if (group == nullptr) group = new QActionGroup(&menu);
      action->setActionGroup(group);
    }
    action->setCheckable(item.checked || item.radio);
    action->setChecked(item.checked);
    if (item.isDefault) {
      QFont bold = action->font();
      bold.setBold(true);
      action->setFont(bold);
    }
  }
}

int QtMenus::TrackPopup(const std::vector<platform::NativeMenuItem>& items, platform::Point at) {
  QMenu menu;
  BuildMenu(menu, items);
  if (onShowing_) onShowing_(menu);
  const QAction* chosen = menu.exec(QPoint(at.x, at.y));
  // 0 means dismissed, so an item with command 0 cannot be told from that.
  return chosen != nullptr ? chosen->data().toInt() : 0;
}

platform::Point QtMenus::CursorPosition() {
  const QPoint cursor = QCursor::pos();
  return {cursor.x(), cursor.y()};
}

}  // namespace pinewick::qt
