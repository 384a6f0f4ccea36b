/*
 * Implements a menu tree in which each item owns its children and points back to its parent. Add()
 * sets that pointer, which the radio logic needs to reach the siblings; clicks may toggle the mark
 * before the handler runs. Index access goes through one range check, and the searches return null
 * when nothing matches.
 */
#include "ui/menu_item.h"

#include <utility>

#include "base/ascii_case.h"
#include "base/error.h"

namespace pinewick::ui {

std::string StripAccessMarkers(std::string_view caption) {
  std::string plain;
  plain.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      plain += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      // A pair gives one "&" and both characters are consumed, while a single one is dropped, even
      // at the end: "Save && E&xit" becomes "Save & Exit".
      plain += '&';
      ++i;
    }
  }
  return plain;
}

MenuItem::MenuItem(std::string itemName, std::string itemCaption)
    : name(std::move(itemName)), caption(std::move(itemCaption)), lifetime_(std::make_shared<const char>('\0')) {}

MenuItem::~MenuItem() = default;

void MenuItem::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (checked_ && radioItem) UncheckRadioSiblings();
}

void MenuItem::UncheckRadioSiblings() {
  if (parent_ == nullptr) return;
  for (const auto& sibling : parent_->children_) {
    if (sibling.get() != this && sibling->radioItem && sibling->groupIndex == groupIndex) {
      // Written directly, as a sibling losing its mark has nobody else to clear.
      sibling->checked_ = false;
    }
  }
}

void MenuItem::Click() {
  if (!enabled) return;
  if (autoCheck) SetChecked(!checked_);
  // A copy, so a handler that deletes its own item does not destroy the
  // function that is running.
  if (auto handler = onClick) handler(*this);
}

std::size_t MenuItem::CheckedIndex(int index) const {
  if (index < 0 || index >= Count()) {
    throw Error("Menu index out of range: " + std::to_string(index) + " of " + std::to_string(Count()) +
                " items in '" + name + "'");
  }
  return static_cast<std::size_t>(index);
}

MenuItem& MenuItem::Item(int index) const { return *children_[CheckedIndex(index)]; }

MenuItem& MenuItem::Add(std::unique_ptr<MenuItem> child) {
  if (!child) throw Error("No menu item to add to '" + name + "'");
  child->parent_ = this;
  // Growing the list moves only the pointers, so references to items handed out earlier stay
  // valid.
  children_.push_back(std::move(child));
  return *children_.back();
}

void MenuItem::Delete(int index) {
  const std::size_t at = CheckedIndex(index);
  // Out of the list first: the child's destructor must not see itself listed.
  std::unique_ptr<MenuItem> doomed = std::move(children_[at]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(at));
}

void MenuItem::Clear() {
  std::vector<std::unique_ptr<MenuItem>> doomed;
  // The list is already empty when the children are destroyed at the end of the function.
  doomed.swap(children_);
}

MenuItem* MenuItem::FindByCaption(std::string_view wanted) const {
  const std::string plainWanted = StripAccessMarkers(wanted);
  for (const auto& child : children_) {
    // Markers are removed on both sides, so "&Open" finds "open"; the first match wins.
    if (EqualsIgnoringCase(StripAccessMarkers(child->caption), plainWanted)) return child.get();
  }
  return nullptr;
}

MenuItem* MenuItem::FindByName(std::string_view wanted) {
  if (wanted.empty()) return nullptr;
  if (name == wanted) return this;
  for (const auto& child : children_) {
    if (MenuItem* found = child->FindByName(wanted)) return found;
  }
  return nullptr;
}

}  // namespace pinewick::ui
