#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pinewick::ui {

class PopupMenu;

// One entry of a menu tree. An item owns its children; a submenu is simply an
// item that has some.
class MenuItem {
 public:
  MenuItem(std::string name, std::string caption);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  std::string name;     // component name, e.g. "OnTop1"
  std::string caption;  // "-" is a separator; "&" is an ordinary character here
  int tag = 0;
  bool autoCheck = false;
  bool radioItem = false;
  int groupIndex = 0;
  bool isDefault = false;
  bool enabled = true;
  bool visible = true;
  std::function<void(MenuItem& sender)> onClick;

  bool Checked() const { return checked_; }
  // Checking a radio item unchecks the radio items of the same parent and
  // group index. Only a change of the mark does that: an item created checked
  // and then added clears nobody.
  void SetChecked(bool checked);
  // A disabled item ignores the click. Auto-check toggles the mark first, so
  // the handler sees the new one; errors of the handler propagate.
  void Click();

  MenuItem* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  // Out-of-range indexes raise pinewick::Error.
  MenuItem& Item(int index) const;
  MenuItem& Add(std::unique_ptr<MenuItem> child);  // appends, takes ownership, returns the child
  void Delete(int index);                          // destroys the child
  void Clear();
  // Direct children; ignoring letter case and "&" markers.
  MenuItem* FindByCaption(std::string_view caption) const;
  // This item and all its descendants, depth first. Unnamed items (the
  // separators made at run time) are never found.
  MenuItem* FindByName(std::string_view name);
  bool IsSeparator() const { return caption == "-"; }

 private:
  friend class PopupMenu;

  void UncheckRadioSiblings();
  std::size_t CheckedIndex(int index) const;

  bool checked_ = false;
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> children_;
  // Expires with the item, so a menu that is open can tell whether the item
  // chosen from it still exists.
  std::shared_ptr<const char> lifetime_;
};

// A caption with its access-key markers taken out: "&&" is a literal "&",
// any other "&" marks the character after it.
std::string StripAccessMarkers(std::string_view caption);

}  // namespace pinewick::ui
