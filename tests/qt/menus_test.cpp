/*
 * Checks how a list of NativeMenuItem becomes a QMenu and how a popup's choice comes back as a
 * command number. Both tests share the menu from Items(): one inspects the actions BuildMenu
 * makes, the other drives TrackPopup with key presses. Those presses come from timers started in
 * the OnShowing hook, because TrackPopup returns only once the menu is done.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/qt/menus.h"
#include "qt/qt_application.h"

namespace pinewick::qt {
namespace {

using platform::NativeMenuItem;

NativeMenuItem Item(int command, const char* caption, bool checked = false, bool radio = false) {
  NativeMenuItem item;
  item.command = command;
  item.caption = caption;
  item.checked = checked;
  item.radio = radio;
  return item;
}

// The tests find items by position: 2 is the submenu, 3 the disabled item, 4 the checked one. An
// item put in between shifts them.
std::vector<NativeMenuItem> Items() {
  NativeMenuItem hide = Item(1, "&Hide");
  hide.isDefault = true;
  NativeMenuItem sep;
  sep.separator = true;
  NativeMenuItem off = Item(12, "Disabled");
  off.enabled = false;
  NativeMenuItem sub = Item(0, "Due &Date");
  sub.children = {Item(10, "&Christmas Day", true, true), Item(11, "&New Year", false, true)};
  return {hide, sep, sub, off, Item(13, "Always On &Top", true)};
}

// Widgets such as QMenu need a QApplication alive first, so the fixture holds one.
class QtMenusTest : public ::testing::Test {
 protected:
  testing::TestApplication application_;
};

TEST_F(QtMenusTest, TheMenuHasTheItemsAsTheProgramDescribesThem) {
  QMenu menu;
  BuildMenu(menu, Items());
  const QList<QAction*> actions = menu.actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->text(), "&Hide");
  EXPECT_TRUE(actions[0]->font().bold()) << "the default item";
  EXPECT_TRUE(actions[1]->isSeparator());
  ASSERT_NE(actions[2]->menu(), nullptr);
  const QList<QAction*> days = actions[2]->menu()->actions();
  ASSERT_EQ(days.size(), 2);
  EXPECT_TRUE(days[0]->isChecked());
  EXPECT_FALSE(days[1]->isChecked());
  ASSERT_NE(days[0]->actionGroup(), nullptr);
  EXPECT_EQ(days[0]->actionGroup(), days[1]->actionGroup()) << "radio items choose one of a group";
  EXPECT_TRUE(days[0]->actionGroup()->isExclusive());
  EXPECT_FALSE(actions[3]->isEnabled());
  EXPECT_TRUE(actions[4]->isChecked());
  // Checked but not radio, so it must stay out of any group and toggle alone.
  EXPECT_EQ(actions[4]->actionGroup(), nullptr);
  EXPECT_EQ(days[1]->data().toInt(), 11);
}

TEST_F(QtMenusTest, TrackPopupReturnsTheChosenCommandOrNothing) {
  QtMenus menus;
  menus.OnShowing([](QMenu& menu) {
    // Keys once the menu runs: into "Due Date", down to "New Year", choose.
    QTimer::singleShot(50, &menu, [&menu] {
      QTest::keyClick(&menu, Qt::Key_D);
      QMenu* sub = menu.actions()[2]->menu();
      QTimer::singleShot(50, sub, [sub] {
        QTest::keyClick(sub, Qt::Key_N);
      });
    });
  });
  EXPECT_EQ(menus.TrackPopup(Items(), {100, 100}), 11);

  menus.OnShowing([](QMenu& menu) { QTimer::singleShot(50, &menu, [&menu] { QTest::keyClick(&menu, Qt::Key_Escape); }); });
  // 0 means nothing was chosen, so an item to choose needs another command.
  EXPECT_EQ(menus.TrackPopup(Items(), {100, 100}), 0);
}

}  // namespace
}  // namespace pinewick::qt
