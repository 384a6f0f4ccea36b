/*
 * Checks the tray icon: the hint it shows, when it is added and removed, and what each mouse
 * button does. Clicks mostly enter through the fake tray and go to the icon, which runs its own
 * click handler, opens the popup menu or runs the menu's default item. WiredIcon joins an icon, a
 * menu and a visible flag and writes the events to one log, so the tests can compare their order
 * as well as the result.
 */
#include "ui/tray_icon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/platform.h"

namespace pinewick::ui {
namespace {

using pinewick::testing::TestPlatform;

TEST(TrayHint, IsCutTo63Bytes) {
  const std::string e_acute = "\xC3\xA9";
  struct Case {
    std::string hint;
    std::string shown;
  };
  // The limit counts bytes, not characters. 62 x and a two-byte letter make 64, so the letter goes
  // as a whole and 62 bytes remain; 61 x, the letter and y also make 64, but there dropping y is
  // enough to reach 63.
  const Case cases[] = {
      {"Pinewick", "Pinewick"},
      {"", ""},
      {std::string(63, 'x'), std::string(63, 'x')},
      {std::string(64, 'x'), std::string(63, 'x')},
      {std::string(200, 'x'), std::string(63, 'x')},
      // A character is never split.
      {std::string(62, 'x') + e_acute, std::string(62, 'x')},
      {std::string(61, 'x') + e_acute + "y", std::string(61, 'x') + e_acute},
      {std::string(60, 'x') + "\xE2\x82\xAC" + "y", std::string(60, 'x') + "\xE2\x82\xAC"},
      {std::string(61, 'x') + "\xE2\x82\xAC", std::string(61, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hint.size());
    EXPECT_EQ(TrayHint(c.hint), c.shown);
    // The same hint also goes through an icon on a fresh platform, to see that the cut text is
    // what reaches the tray.
    TestPlatform fake;
    Application app(fake.Table());
    TrayIcon icon(app, c.hint, nullptr);
    icon.Show();
    EXPECT_EQ(fake.Tray().Hint(), c.shown);
  }
}

TEST(TrayIconLife, AddedOnceAndRemovedAtDestruction) {
  TestPlatform fake;
  Application app(fake.Table());
  {
    TrayIcon icon(app, "Pinewick", nullptr);
    EXPECT_FALSE(fake.Tray().Added());
    icon.Show();
    // The icon knows that it is in the tray already, so a second Show adds nothing.
    icon.Show();
    EXPECT_TRUE(icon.Shown());
    EXPECT_TRUE(fake.Tray().Added());
    EXPECT_EQ(fake.Tray().AddCount(), 1);
    EXPECT_EQ(fake.Tray().RemoveCount(), 0);
  }
  EXPECT_FALSE(fake.Tray().Added());
  EXPECT_EQ(fake.Tray().RemoveCount(), 1);
}

TEST(TrayIconLife, RemovedOnlyOnceAndOnlyWhenAdded) {
  TestPlatform fake;
  Application app(fake.Table());
  {
    TrayIcon icon(app, "Pinewick", nullptr);
    icon.Show();
    icon.Remove();
    EXPECT_FALSE(icon.Shown());
    EXPECT_FALSE(fake.Tray().Added());
  }
  // Still 1 after the destructor ran, as Remove had left it nothing to take away.
  EXPECT_EQ(fake.Tray().RemoveCount(), 1);

  // When the tray refuses the icon, Shown stays false and the destructor must not remove what was
  // never added. The count checked below is still the 1 from the first half.
  fake.Tray().FailAdd(true);
  {
    TrayIcon refused(app, "Pinewick", nullptr);
    refused.Show();
    EXPECT_FALSE(refused.Shown());
  }
  EXPECT_EQ(fake.Tray().RemoveCount(), 1);
}

// The icon wired as the program wires it: a left click toggles the window,
// the menu's default item "Show/Hide" toggles it too.
struct WiredIcon {
  // The handlers keep this, so the object has to stay where it was built.
  WiredIcon() {
    app.SetTitle("Pinewick");
    Add("About1", "About...");
    MenuItem& showHide = Add("ShowHide1", "Show/Hide");
    showHide.isDefault = true;
    // Takes the place of the recorder set by Add, so it has to log the name itself.
    showHide.onClick = [this](MenuItem&) {
      log.push_back("ShowHide1");
      visible = !visible;
    };
    Add("Exit1", "Exit");
    menu.onPopup = [this] {
      // Records how often the foreground was taken by the time the menu opens; a 1 in the log
      // proves that it happened before and not after.
      log.push_back("popup after " + std::to_string(fake.Tray().ForegroundForMenuCount()) + " foreground");
    };
    icon.onClick = [this] {
      log.push_back("click");
      visible = !visible;
    };
    icon.Show();
  }

  MenuItem& Add(const std::string& name, const std::string& caption) {
    MenuItem& item = menu.Items().Add(std::make_unique<MenuItem>(name, caption));
    item.onClick = [this](MenuItem& sender) { log.push_back(sender.name); };
    return item;
  }

  // log and visible come first because the handlers write to them. The others are built in order
  // of need, and the icon, which uses the menu and the tray, is destroyed first.
  std::vector<std::string> log;
  bool visible = true;
  TestPlatform fake;
  Application app{fake.Table()};
  PopupMenu menu{app};
  TrayIcon icon{app, "Pinewick", &menu};
};

TEST(TrayClicks, EachButtonDoesItsOwnThing) {
  enum class Press { kLeft, kRight, kDouble, kMiddle };
  struct Case {
    const char* what;
    Press press;
    std::vector<std::string> log;
    bool visibleAfter;
    int menusShown;
  };
  // visible starts true. A double click toggles it twice, once by its first click and once by the
  // default item, and so ends where it began. The right click opens the menu but nothing is
  // chosen, so the log holds the opening alone.
  const Case cases[] = {
      {"left", Press::kLeft, {"click"}, false, 0},
      {"right", Press::kRight, {"popup after 1 foreground"}, true, 1},
      // The first press and release is a click of its own.
      {"double", Press::kDouble, {"click", "ShowHide1"}, true, 0},
      {"middle", Press::kMiddle, {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WiredIcon fresh;  // each case on its own icon
    switch (c.press) {
      case Press::kLeft: fresh.fake.Tray().LeftClick(); break;
      case Press::kRight: fresh.fake.Tray().RightClick({700, 1000}); break;
      case Press::kDouble: fresh.fake.Tray().DoubleClick(); break;
      case Press::kMiddle: fresh.fake.Tray().MiddleClick(); break;
    }
    EXPECT_EQ(fresh.log, c.log);
    EXPECT_EQ(fresh.visible, c.visibleAfter);
    EXPECT_EQ(fresh.fake.Menus().ShownCount(), c.menusShown);
    EXPECT_TRUE(fresh.fake.Dialogs().Boxes().empty());
  }
}

TEST(TrayClicks, RightClickOpensTheMenuAtTheCursorAndRunsTheChoice) {
  WiredIcon w;
  w.fake.Menus().ChooseNext({"Exit"});
  w.fake.Tray().RightClick({700, 1000});
  EXPECT_EQ(w.fake.Tray().ForegroundForMenuCount(), 1);
  EXPECT_EQ(w.fake.Menus().LastPosition(), (platform::Point{700, 1000}));
  EXPECT_EQ(w.log, (std::vector<std::string>{"popup after 1 foreground", "Exit1"}));
  EXPECT_TRUE(w.visible);
}

TEST(TrayClicks, DoubleClickRunsOnlyAnEnabledDefaultItem) {
  WiredIcon w;
  MenuItem* showHide = w.menu.Items().FindByName("ShowHide1");
  showHide->enabled = false;
  w.fake.Tray().DoubleClick();
  // Without an enabled default item, a double click is left with the plain click of its first
  // press.
  EXPECT_EQ(w.log, std::vector<std::string>{"click"});
  showHide->enabled = true;
  showHide->isDefault = false;
  w.fake.Tray().DoubleClick();
  EXPECT_EQ(w.log, (std::vector<std::string>{"click", "click"}));
  // Each of the two double clicks toggled once, so the window is visible again.
  EXPECT_TRUE(w.visible);
}

TEST(TrayClicks, AnIconWithoutMenuOnlyClicks) {
  WiredIcon w;
  TrayIcon bare(w.app, "Bare", nullptr);
  // The bare icon was never shown in the tray, so its methods are called directly instead of
  // through the fake.
  bare.TrayRightClick({1, 2});
  bare.TrayDoubleClick();
  EXPECT_EQ(w.fake.Menus().ShownCount(), 0);
  // This 1 comes from the bare icon, as w itself had no right click: the foreground is taken even
  // when there is no menu to open.
  EXPECT_EQ(w.fake.Tray().ForegroundForMenuCount(), 1);
  EXPECT_TRUE(w.log.empty());
}

TEST(TrayClicks, ErrorsOfClickHandlersReachTheErrorBoxAndTheProgramGoesOn) {
  WiredIcon w;
  w.icon.onClick = [] { throw Error("Failed to set data for 'Visible'"); };
  w.menu.Items().FindByName("ShowHide1")->onClick = [](MenuItem&) { throw Error("Sound failed"); };
  // One double click gives two failures: the error of the click is reported, and the default item
  // still runs and fails on its own.
  w.fake.Tray().DoubleClick();
  const auto& boxes = w.fake.Dialogs().Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Pinewick");
  // "'" sorts before ".", so no full stop is added.
  EXPECT_EQ(boxes[0].text, "Failed to set data for 'Visible'");
  EXPECT_EQ(boxes[0].icon, platform::BoxIcon::kStop);
  EXPECT_EQ(boxes[1].text, "Sound failed.");
  EXPECT_EQ(boxes[1].icon, platform::BoxIcon::kStop);

  w.fake.Menus().ChooseNext({"About..."});
  w.fake.Tray().RightClick({});
  // The opening handler logs as well, so the chosen item is the last entry and not the only one.
  EXPECT_EQ(w.log.back(), "About1");
}

}  // namespace
}  // namespace pinewick::ui
