#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace pinewick::qt {

// The settings file's text as keys and values. Every line it came from is
// kept, so a rewrite changes only the lines of values that changed and keeps
// comments, blank lines and lines it could not read exactly as they were.
// The format is described in platform/qt/registry.h.
class SettingsDocument {
 public:
  using KeyPath = std::vector<std::string>;  // parts from the root; {} is the root

  static SettingsDocument Parse(std::string_view text);
  // The file's text: the kept lines, each ended by "\n"; a value shadowed by
  // a later one of the same name becomes a comment, so it cannot come back
  // when the later one is deleted.
  std::string Text() const;

  // A key exists when a section names it or a key below it; the root always.
  bool HasKey(const KeyPath& key) const;
  // Adds a section for the key when it has none; parts that exist keep the
  // case they were first written with.
  void AddKey(const KeyPath& key);
  std::optional<platform::RegValue> Get(const KeyPath& key, std::string_view name) const;
  // Replaces the value of that name (in any case, keeping the name's first
  // case) or adds it after the key's last value.
  void Set(const KeyPath& key, std::string_view name, const platform::RegValue& value);
  // False when the key has no such value.
  bool Remove(const KeyPath& key, std::string_view name);

  // Lines kept but not understood: garbage, bad escapes, text that is not
  // UTF-8, sections with a bad path and every line under them.
  int UnreadableLineCount() const;

  // "A\B" into its parts; nullopt when a part is empty. "" is the root.
  static std::optional<KeyPath> SplitPath(std::string_view path);
  static std::string JoinPath(const KeyPath& key);

  // One line of the file, as written for these.
  static std::string FormatValueLine(std::string_view name, const platform::RegValue& value);
  static std::string FormatHeaderLine(const KeyPath& key);

 private:
  enum class Kind { kKept, kUnreadable, kHeader, kValue };
  struct Line {
    std::string text;  // as read, or as made for a change
    Kind kind = Kind::kKept;
    int key = -1;  // index into keys_ for headers and values
    std::string name;
    platform::RegValue value;
    bool shadowed = false;
  };

  int FindKey(const KeyPath& key) const;  // exact key of a section, -1 when none
  int AddKeyIndex(const KeyPath& key);
  // The live line of that name, not one shadowed by a later line.
  const Line* FindValue(int key, std::string_view name) const;
  Line* FindValue(int key, std::string_view name);
  void MarkShadowed();

  std::vector<Line> lines_;
  std::vector<KeyPath> keys_;  // as first written
};

}  // namespace pinewick::qt
