/*
 * Turns a tree of items into a native menu, waits for the user's choice and clicks the chosen item
 * under a guard. Popup runs onPopup first, then Level walks the items depth first, deals access
 * keys level by level and numbers the items without children through one shared command list. The
 * number the platform hands back is a position in that list plus one, so tree and list must come
 * from the same walk. Keys are dealt by matching: a caption that finds no free key may push an
 * earlier one to another of its characters.
 */
#include "ui/popup_menu.h"

#include <array>
#include <memory>
#include <string_view>

namespace pinewick::ui {

namespace {

// No position in a caption equals npos, so Marked needs no special case for a caption without a
// key.
constexpr std::size_t kNoKey = std::string::npos;

bool IsKeyCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bytes of multi-byte characters belong to words too, so "Épée" has no word
// start at its "p".
bool IsWordCharacter(char c) { return IsKeyCharacter(c) || static_cast<unsigned char>(c) >= 0x80; }

unsigned char KeyOf(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

struct Candidate {
  unsigned char key;
  std::size_t at;
};

// The caption's usable characters, best first: word starts, then the rest,
// each key once.
std::vector<Candidate> CandidatesOf(std::string_view caption) {
  std::vector<Candidate> candidates;
  // Both passes share this table, so a letter listed as a word start is not listed again. "Save
  // as" gives s at 0 and a at 5, then v at 2 and e at 3.
  std::array<bool, 256> seen{};
  for (const bool wordStartsOnly : {true, false}) {
    for (std::size_t i = 0; i < caption.size(); ++i) {
      const char c = caption[i];
      if (!IsKeyCharacter(c) || seen[KeyOf(c)]) continue;
      if (wordStartsOnly && i > 0 && IsWordCharacter(caption[i - 1])) continue;
      seen[KeyOf(c)] = true;
      candidates.push_back({KeyOf(c), i});
    }
  }
  return candidates;
}

// Hands out keys so that as many captions as possible get one: a caption
// takes its best free key; when none is free, a caption holding one of its
// keys moves to another key of its own, if that makes room.
class KeyAssignment {
 public:
  explicit KeyAssignment(const std::vector<std::string>& captions) {
    owner_.fill(kNobody);
    for (const std::string& caption : captions) candidates_.push_back(CandidatesOf(caption));
    chosen_.assign(captions.size(), kNoKey);
    for (std::size_t item = 0; item < captions.size(); ++item) {
      // Each caption searches with fresh marks; those of an earlier search would hide moves that
      // are possible now.
      std::array<bool, 256> visited{};
      Place(item, visited);
    }
  }

  // The position of the key in caption `item`, or kNoKey.
  std::size_t KeyAt(std::size_t item) const { return chosen_[item]; }

 private:
  static constexpr std::size_t kNobody = static_cast<std::size_t>(-1);

  // One step of an augmenting path search. With "Ab" then "A", the first takes a; the second finds
  // a owned, Place moves "Ab" to b, and "A" takes a. Assignments change only on the way back from
  // a success, so false leaves all of them as they were.
  bool Place(std::size_t item, std::array<bool, 256>& visited) {
    for (const Candidate& candidate : candidates_[item]) {
      if (owner_[candidate.key] == kNobody) {
        Take(item, candidate);
        return true;
      }
    }
    for (const Candidate& candidate : candidates_[item]) {
      if (visited[candidate.key]) continue;
      // Marked before the recursion, or two captions that want each other's keys would call Place
      // for one another without end.
      visited[candidate.key] = true;
      if (Place(owner_[candidate.key], visited)) {
        // The former owner has already recorded its new key, so overwriting the owner here takes
        // nothing from it.
        Take(item, candidate);
        return true;
      }
    }
    return false;
  }

  void Take(std::size_t item, const Candidate& candidate) {
    owner_[candidate.key] = item;
    chosen_[item] = candidate.at;
  }

  std::vector<std::vector<Candidate>> candidates_;
  std::array<std::size_t, 256> owner_{};
  std::vector<std::size_t> chosen_;
};

// "R&D" with its key at 0 becomes "&R&&D". The key itself is never an "&", as that is no key
// character.
std::string Marked(std::string_view caption, std::size_t keyAt) {
  std::string shown;
  shown.reserve(caption.size() + 2);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (i == keyAt || caption[i] == '&') shown += '&';
    shown += caption[i];
  }
  return shown;
}

}  // namespace

std::vector<MenuItem*> ShownChildren(const MenuItem& menu) {
  std::vector<MenuItem*> shown;
  for (int i = 0; i < menu.Count(); ++i) {
    MenuItem& item = menu.Item(i);
    if (!item.visible) continue;
    // Compared with the last item kept, not the last one looked at, so separators with only hidden
    // items between them become one.
    if (item.IsSeparator() && (shown.empty() || shown.back()->IsSeparator())) continue;
    shown.push_back(&item);
  }
  // One removal is enough, because two separators are never kept in a row.
  if (!shown.empty() && shown.back()->IsSeparator()) shown.pop_back();
  return shown;
}

std::vector<std::string> WithAccessKeys(const std::vector<std::string>& captions) {
  const KeyAssignment keys(captions);
  std::vector<std::string> keyed;
  keyed.reserve(captions.size());
  for (std::size_t i = 0; i < captions.size(); ++i) keyed.push_back(Marked(captions[i], keys.KeyAt(i)));
  return keyed;
}

// An item one opening can run, by command number - 1. The lifetime tells
// whether the item was destroyed while the menu was open.
struct PopupMenu::Command {
  MenuItem* item;
  std::weak_ptr<const char> lifetime;
};

std::vector<platform::NativeMenuItem> PopupMenu::Level(const MenuItem& menu, std::vector<Command>& commands) {
  const std::vector<MenuItem*> shown = ShownChildren(menu);
  std::vector<std::string> captions;
  for (const MenuItem* item : shown) {
    if (!item->IsSeparator()) captions.push_back(item->caption);
  }
  const std::vector<std::string> keyed = WithAccessKeys(captions);

  std::vector<platform::NativeMenuItem> level;
  level.reserve(shown.size());
  // Separators have no entry in keyed, so this index moves on only at captioned items.
  std::size_t nextCaption = 0;
  for (MenuItem* item : shown) {
    platform::NativeMenuItem native;
    if (item->IsSeparator()) {
      native.separator = true;
      native.caption = item->caption;
    } else {
      native.caption = keyed[nextCaption++];
      native.checked = item->Checked();
      native.radio = item->radioItem;
      native.isDefault = item->isDefault;
      native.enabled = item->enabled;
      if (item->Count() > 0) {
        native.children = Level(*item, commands);
      } else {
        // Numbered after the push, so the first command is 1 and 0 stays free for no choice. An
        // item with children gets no number of its own.
        commands.push_back({item, item->lifetime_});
        native.command = static_cast<int>(commands.size());
      }
    }
    level.push_back(std::move(native));
  }
  return level;
}

PopupMenu::PopupMenu(Application& app) : app_(app) {}

void PopupMenu::Popup(platform::Point at) {
  if (onPopup) app_.Guard(onPopup);

  // Collected after onPopup, which may have rebuilt the items these commands point to.
  std::vector<Command> commands;
  const std::vector<platform::NativeMenuItem> tree = Level(items_, commands);
  const int chosen = app_.Platform().menus.TrackPopup(tree, at);
  if (chosen <= 0 || chosen > static_cast<int>(commands.size())) return;

  const Command& command = commands[static_cast<std::size_t>(chosen - 1)];
  // The item pointer may dangle by now, so the lifetime is tested before the item is touched.
  if (command.lifetime.expired()) return;
  MenuItem* item = command.item;
  app_.Guard([item] { item->Click(); });
}

// Visibility plays no part here, so a hidden item can be returned; null when none qualifies.
MenuItem* PopupMenu::DefaultItem() const {
  for (int i = 0; i < items_.Count(); ++i) {
    MenuItem& item = items_.Item(i);
    if (item.isDefault && item.enabled) return &item;
  }
  return nullptr;
}

}  // namespace pinewick::ui
