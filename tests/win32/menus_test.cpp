/*
 * Builds menus from NativeMenuItem trees and checks them through the system's own menu calls, not
 * through the code that made them. The structural tests read a built menu back item by item or as
 * indented text. The popup tests open a real menu with TrackPopup, feed it keys from a timer and
 * compare the command it returns. TrackPopup blocks until the menu closes, so a key list has to
 * end in a choice or in Escape.
 */
#include "platform/win32/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/event_loop.h"

namespace pinewick::win32 {
namespace {

using platform::NativeMenuItem;

// Leaves every mark at its NativeMenuItem default; the "plain" case relies on those defaults
// reading back with no type or state bits.
NativeMenuItem Command(int command, std::string caption) {
  NativeMenuItem item;
  item.command = command;
  item.caption = std::move(caption);
  return item;
}

// The "-" caption is not compared on reading back: the type bit alone tells a separator.
NativeMenuItem Separator() {
  NativeMenuItem item;
  item.separator = true;
  item.caption = "-";
  return item;
}

// Sets no command. An item with neither command nor children, such as "S&kins", is still expected
// to read back as a submenu, an empty one.
NativeMenuItem Submenu(std::string caption, std::vector<NativeMenuItem> children) {
  NativeMenuItem item;
  item.caption = std::move(caption);
  item.children = std::move(children);
  return item;
}

struct ReadItem {
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;
  std::string text;
  HMENU submenu = nullptr;
};

// Finds the item by position (the TRUE argument), because separators and submenus have no command
// id to search by. The text is cut to 127 characters and a terminator. A failed call is reported
// but still returns the zeroed fields.
ReadItem Read(HMENU menu, int position) {
  char text[128] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = sizeof text;
  EXPECT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &info)) << "item " << position;
  return {info.fType, info.fState, info.wID, text, info.hSubMenu};
}

// The menu as the system holds it, one line per item, submenus indented:
// "*" default, "(o) "/"( ) " radio, "[x] " check, " >" submenu, "#id",
// " (disabled)"; "-" a separator.
std::string ReadBack(HMENU menu, int depth = 0) {
  std::string out;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    const ReadItem item = Read(menu, i);
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    if (item.type & MFT_SEPARATOR) {
      out += "-\n";
      continue;
    }
    if (item.state & MFS_DEFAULT) out += '*';
    const bool checked = (item.state & MFS_CHECKED) != 0;
    // The radio mark is a type bit and the check a state bit, so a radio item that is off still
    // prints "( ) ", while an unchecked plain item prints nothing.
    if (item.type & MFT_RADIOCHECK) out += checked ? "(o) " : "( ) ";
    else if (checked) out += "[x] ";
    out += item.text;
    out += item.submenu != nullptr ? " >" : " #" + std::to_string(item.id);
    if (item.state & MFS_DISABLED) out += " (disabled)";
    out += '\n';
    // Each level adds two spaces: the item under "&More" is at depth 2 and gets four.
    if (item.submenu != nullptr) out += ReadBack(item.submenu, depth + 1);
  }
  return out;
}

TEST(NativeMenu, EachItemKeepsItsMarks) {
  struct Case {
    const char* what;
    NativeMenuItem item;
    UINT type;   // MFT_RADIOCHECK | MFT_SEPARATOR bits
    UINT state;  // MFS_CHECKED | MFS_DEFAULT | MFS_DISABLED bits
  };
  const auto with = [](NativeMenuItem item, auto change) {
    change(item);
    return item;
  };
  const Case cases[] = {
      {"plain", Command(4, "&About..."), 0, 0},
      {"check", with(Command(5, "&Always On Top"), [](auto& i) { i.checked = true; }), 0, MFS_CHECKED},
      {"radio off", with(Command(6, "&Never"), [](auto& i) { i.radio = true; }), MFT_RADIOCHECK, 0},
      {"radio on", with(Command(7, "Every &Hour"), [](auto& i) { i.radio = i.checked = true; }), MFT_RADIOCHECK,
       MFS_CHECKED},
      {"default", with(Command(8, "Show/&Hide"), [](auto& i) { i.isDefault = true; }), 0, MFS_DEFAULT},
      {"disabled", with(Command(9, "&Exit"), [](auto& i) { i.enabled = false; }), 0, MFS_DISABLED},
      {"separator", Separator(), MFT_SEPARATOR, 0},
  };
  for (const Case& c : cases) {
    // One menu per case keeps the item at position 0 and one case's default mark away from the
    // next.
    const UniqueMenu menu = BuildNativeMenu({c.item});
    ASSERT_EQ(GetMenuItemCount(menu.Get()), 1) << c.what;
    const ReadItem read = Read(menu.Get(), 0);
    EXPECT_EQ(read.type & (MFT_RADIOCHECK | MFT_SEPARATOR), c.type) << c.what;
    EXPECT_EQ(read.state & (MFS_CHECKED | MFS_DEFAULT | MFS_DISABLED), c.state) << c.what;
    EXPECT_EQ(read.submenu, nullptr) << c.what;
    if (!c.item.separator) {
      EXPECT_EQ(read.text, c.item.caption) << c.what;
      EXPECT_EQ(read.id, static_cast<UINT>(c.item.command)) << c.what;
      // GetMenuItemID gives -1 for an item that opens a submenu, so a match also shows a plain
      // command.
      EXPECT_EQ(GetMenuItemID(menu.Get(), 0), static_cast<UINT>(c.item.command)) << c.what;
    }
  }
}

TEST(NativeMenu, TreeReadsBackAsBuilt) {
  NativeMenuItem showHide = Command(4, "Show/&Hide");
  showHide.isDefault = true;
  NativeMenuItem christmas = Command(5, "&Christmas - December 25 2008");
  christmas.radio = christmas.checked = true;
  NativeMenuItem newYear = Command(6, "&New Year - January 1 2009");
  newYear.radio = true;
  NativeMenuItem onTop = Command(8, "&Always On Top");
  onTop.checked = true;
  NativeMenuItem stars = Command(9, "Show &Stars");
  stars.enabled = false;
  const std::vector<NativeMenuItem> items = {
      Command(1, "&About..."),
      Submenu("&Download", {Command(2, "&Quill"), Command(3, "R&&D &Notes")}),
      Separator(),
      showHide,
      Submenu("D&ue Date", {christmas, newYear}),
      Submenu("S&kins", {}),
      Submenu("Se&ttings", {onTop, Submenu("&More", {stars})}),
      Separator(),
      Command(10, "E&xit"),
  };
  const UniqueMenu menu = BuildNativeMenu(items);
  // Captions come back with their ampersands, "&&" included: the system stores them as given and
  // interprets them only when drawing or matching keys.
  EXPECT_EQ(ReadBack(menu.Get()),
            "&About... #1\n"
            "&Download >\n"
            "  &Quill #2\n"
            "  R&&D &Notes #3\n"
            "-\n"
            "*Show/&Hide #4\n"
            "D&ue Date >\n"
            "  (o) &Christmas - December 25 2008 #5\n"
            "  ( ) &New Year - January 1 2009 #6\n"
            "S&kins >\n"
            "Se&ttings >\n"
            "  [x] &Always On Top #8\n"
            "  &More >\n"
            "    Show &Stars #9 (disabled)\n"
            "-\n"
            "E&xit #10\n");
  // FALSE asks for the command id, 4, rather than the position, which would be 3.
  EXPECT_EQ(GetMenuDefaultItem(menu.Get(), FALSE, 0), 4u);
}

// Keys (characters, or VK_ESCAPE as a key press) typed into an open menu by
// the loop's own timer, which goes on ticking inside the menu's modal loop.
int TrackWithKeys(Win32Menus& menus, const std::vector<NativeMenuItem>& items, platform::Point at,
                  const std::vector<WPARAM>& keys, RECT* shownAt = nullptr) {
  Win32EventLoop loop;
  std::size_t next = 0;
  int ticks = 0;
  // One key goes out per tick from the third on, about 90 ms after the start. The callback uses
  // this function's locals by reference, so the timer has to be stopped before returning.
  const platform::TimerId id = loop.StartTimer(30, [&] {
    // The first ticks let the menu open.
    if (++ticks < 3 || next >= keys.size()) return;
    // Measured just before the first key, since that key may already close the menu. "#32768" is
    // the system's window class for menus.
    if (shownAt != nullptr && next == 0) {
      if (const HWND popup = FindWindowA("#32768", nullptr)) GetWindowRect(popup, shownAt);
    }
    const WPARAM key = keys[next++];
    if (key == VK_ESCAPE) {
      PostMessageA(menus.FallbackOwner(), WM_KEYDOWN, VK_ESCAPE, 0);
    } else {
      PostMessageA(menus.FallbackOwner(), WM_CHAR, key, 0);
    }
  });
  const int chosen = menus.TrackPopup(items, at);
  loop.StopTimer(id);
  EXPECT_GE(ticks, 3) << "ticks arrive while the menu is open";
  return chosen;
}

TEST(PopupMenus, AccessKeysChooseAndEscapeDismisses) {
  NativeMenuItem locked = Command(4, "&Locked");
  locked.enabled = false;
  const std::vector<NativeMenuItem> items = {
      Command(1, "&About..."),
      Separator(),
      Submenu("&Settings", {Command(2, "&Always On Top"), Command(3, "Load at &Startup")}),
      locked,
      Command(9, "E&xit"),
  };
  struct Case {
    const char* what;
    std::vector<WPARAM> keys;
    int expected;
  };
  // Only the innermost open menu is searched for a key: 'A' picks "&About..." although the submenu
  // has "&Always On Top", and in {'s', 's'} the first opens "&Settings" and the second picks "Load
  // at &Startup". A disabled item leaves the menu open, so 'l' needs the Escape after it.
  const Case cases[] = {
      {"top-level item", {'x'}, 9},
      {"either letter case", {'A'}, 1},
      {"item of a submenu", {'s', 's'}, 3},
      {"escape", {VK_ESCAPE}, 0},
      {"a disabled item is not chosen", {'l', VK_ESCAPE}, 0},
  };
  Win32Menus menus;
  for (const Case& c : cases) {
    EXPECT_EQ(TrackWithKeys(menus, items, {100, 100}, c.keys), c.expected) << c.what;
  }
}

TEST(PopupMenus, OpensAtThePointGiven) {
  Win32Menus menus;
  // Starts zeroed, so a popup that was not found fails the comparison below.
  RECT shownAt{};
  EXPECT_EQ(TrackWithKeys(menus, {Command(1, "&About...")}, {250, 180}, {VK_ESCAPE}, &shownAt), 0);
  EXPECT_EQ(shownAt.left, 250);
  EXPECT_EQ(shownAt.top, 180);
}

TEST(PopupMenus, CursorPositionIsTheSystems) {
  Win32Menus menus;
  ASSERT_TRUE(SetCursorPos(321, 123));
  EXPECT_EQ(menus.CursorPosition(), (platform::Point{321, 123}));
}

}  // namespace
}  // namespace pinewick::win32
