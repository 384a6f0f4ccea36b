/*
 * Stands in for popup menus by walking a scripted caption path through the item tree it is given
 * and returning the command at the end. Each call records the menu before it looks at the script,
 * so the record survives a failed choice. The text rendering serves both inspection and the
 * message of that failure.
 */
#include "support/menus.h"

#include <stdexcept>

namespace pinewick::testing {
namespace {

// Command 0 marks a submenu even if it has no children, which leaves 0 free to mean a dismissed
// menu.
bool IsSubmenu(const platform::NativeMenuItem& item) { return !item.separator && item.command == 0; }

void RenderInto(const std::vector<platform::NativeMenuItem>& items, int depth, std::string& out) {
  for (const platform::NativeMenuItem& item : items) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    if (item.separator) {
      out += "-\n";
      continue;
    }
    if (item.isDefault) out += '*';
    if (item.checked) out += item.radio ? "(o) " : "[x] ";
    out += item.caption;
    if (IsSubmenu(item)) out += " >";
    if (!item.enabled) out += " (disabled)";
    out += '\n';
    RenderInto(item.children, depth + 1, out);
  }
}

std::string PathText(const std::vector<std::string>& path) {
  std::string text;
  for (const std::string& caption : path) text += (text.empty() ? "" : " > ") + caption;
  return text;
}

}  // namespace

int TestMenus::TrackPopup(const std::vector<platform::NativeMenuItem>& items, platform::Point at) {
  ++shownCount_;
  lastShown_ = items;
  lastPosition_ = at;
  if (choices_.empty()) return 0;
  // Taken off the queue before it is checked, so a choice that fails is used up too.
  const std::vector<std::string> path = std::move(choices_.front());
  choices_.pop_front();

  // Always throws; the int return type lets callers write `return fail(...)`.
  const auto fail = [&](const std::string& why) -> int {
    throw std::logic_error("TestMenus: cannot choose \"" + PathText(path) + "\": " + why + "; the menu shown was:\n" +
                           Render(items));
  };
  if (path.empty()) return fail("the path is empty");
  // For {"Skins", "white"} the first pass finds the submenu and moves `level` to its children; the
  // second returns the command of "white". Among equal captions the first wins, even if it is
  // disabled.
  const std::vector<platform::NativeMenuItem>* level = &items;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const platform::NativeMenuItem* found = nullptr;
    for (const platform::NativeMenuItem& item : *level) {
      if (!item.separator && StripAccessMarks(item.caption) == path[i]) {
        found = &item;
        break;
      }
    }
    if (found == nullptr) return fail("no item \"" + path[i] + "\"");
    if (!found->enabled) return fail("\"" + path[i] + "\" is disabled");
    const bool last = i + 1 == path.size();
    if (last && IsSubmenu(*found)) return fail("\"" + path[i] + "\" is a submenu");
    if (!last && !IsSubmenu(*found)) return fail("\"" + path[i] + "\" has no submenu");
    if (last) return found->command;
    level = &found->children;
  }
  return 0;  // not reached: the loop returns at the last caption
}

std::string TestMenus::Render(const std::vector<platform::NativeMenuItem>& items) {
  std::string out;
  RenderInto(items, 0, out);
  return out;
}

std::string TestMenus::StripAccessMarks(const std::string& caption) {
  std::string plain;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // In "R&&D" the pair adds one "&" and the extra step skips its second half; a single "&" is
      // dropped, also at the end.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        plain += '&';
        ++i;
      }
      continue;
    }
    plain += caption[i];
  }
  return plain;
}

}  // namespace pinewick::testing
