/*
 * Turns settings text into a list of lines plus a table of key paths, edits it in memory and turns
 * it back into text. Parse classifies each line and ties headers and values to a key by its index
 * in keys_; Get, Set and Remove find that index first and then the one live line of the name. Each
 * line keeps its original text, so Text gives back unedited lines as they were read, apart from
 * the shadow mark and line ends. ValueParser and FormatValueLine are the two directions of the
 * value syntax and must change together.
 */
#include "platform/qt/settings_document.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>

#include "base/ascii_case.h"

namespace pinewick::qt {
namespace {

using platform::RegType;
using platform::RegValue;

constexpr char kHexDigits[] = "0123456789abcdef";

struct TypeTag {
  RegType type;
  const char* tag;
};
// Searched by tag when reading and by type when writing. FormatValueLine uses its search result
// directly, so a type that can be written needs a row here.
constexpr TypeTag kTags[] = {{RegType::kNone, "none"},     {RegType::kString, "string"},
                             {RegType::kExpandString, "expand"}, {RegType::kDword, "dword"},
                             {RegType::kBinary, "binary"}, {RegType::kOther, "other"}};

bool IsString(RegType type) { return type == RegType::kString || type == RegType::kExpandString; }

// Length of the well-formed UTF-8 sequence at `i`; 0 when there is none
// (stray continuation bytes, overlong forms, surrogates, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  std::uint32_t least = 0;
  // Leads c0 and c1 could begin only overlong forms, and f5 and above only codes beyond U+10FFFF,
  // so they end in the 0 below together with stray continuation bytes.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code = lead & 0x1fu, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code = lead & 0x0fu, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i + k) & 0x3fu);
  }
  // The bytes e0 80 af decode to 0x2f, below the 0x800 a three-byte form must reach, and ed a0 80
  // decodes to the surrogate 0xd800; both give 0.
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// UTF-8 without control characters other than tabs: what a line must be to be read.
bool IsPlainText(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // This test has to stand beside the UTF-8 one, because Utf8Length accepts control characters
    // as ordinary one-byte sequences.
    if (IsControl(c) && c != '\t') return false;
    const std::size_t n = Utf8Length(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void AppendHexByte(std::string& out, unsigned char byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xf];
}

// Gives -1 for anything but a hex digit, which callers test before they shift.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Any bytes as a quoted, escaped, valid UTF-8 text on one line.
std::string Quote(std::string_view bytes) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // Named escapes are tried before the control character test, so a line feed becomes \n and not
    // \x0a. The bytes 41 0a ff come out as "A\n\xff".
    const char* named = c == '\\'  ? "\\\\"
                        : c == '"'  ? "\\\""
                        : c == '\n' ? "\\n"
                        : c == '\r' ? "\\r"
                        : c == '\t' ? "\\t"
                                    : nullptr;
    // When this is 0 just the one byte is escaped and the scan resumes at the next, so well-formed
    // text after a broken byte stays readable.
    const std::size_t n = Utf8Length(bytes, i);
    if (named != nullptr) {
      out += named;
      ++i;
    } else if (IsControl(c) || n == 0) {
      out += "\\x";
      AppendHexByte(out, c);
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out + "\"";
}

// A key name inside a section line: "\" separates the parts, so escapes use "%".
std::string EscapeKeyPart(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    const std::size_t n = Utf8Length(bytes, i);
    // "%" has to be escaped as well, or a name that really contains "%41" would read back as "A".
    if (c == '%' || IsControl(c) || n == 0) {
      out += '%';
      AppendHexByte(out, c);
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::optional<std::string> UnescapeKeyPart(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be there: in "a%2" the "%" is at 1, and 1 + 2 reaches the size 3, so the
    // part is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high << 4 | low);
    i += 2;
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Reads one value line: "name" = tag data.
class ValueParser {
 public:
  explicit ValueParser(std::string_view text) : text_(text) {}

  // Consumes the text from left to right through pos_, and the first piece that does not fit makes
  // the whole line unreadable. Blanks are allowed between the pieces but not before the name, so
  // the caller trims first.
  std::optional<std::pair<std::string, RegValue>> Line() {
    auto name = Quoted();
    if (!name) return std::nullopt;
    SkipSpace();
    if (!Take('=')) return std::nullopt;
    SkipSpace();
    const std::string_view tag = Word();
    const auto known = std::find_if(std::begin(kTags), std::end(kTags),
                                    [&](const TypeTag& t) { return EqualsIgnoringCase(tag, t.tag); });
    if (known == std::end(kTags)) return std::nullopt;
    SkipSpace();
    RegValue value{known->type, {}};
    if (IsString(value.type)) {
      auto text = Quoted();
      if (!text) return std::nullopt;
      value.data.assign(text->begin(), text->end());
    } else if (value.type == RegType::kDword && !AtEnd() && Peek() != '[') {
      const auto number = Number();
      if (!number) return std::nullopt;
      // The number is stored lowest byte first, so 120 becomes 78 00 00 00. FormatValueLine reads
      // the bytes in the same order.
      for (int shift = 0; shift < 32; shift += 8) value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    } else {
      // A dword in brackets comes here too and may have any length, so "dword [01 02]" keeps its
      // two bytes. A dword with nothing after the tag also lands here and fails for want of "[".
      auto bytes = Bytes();
      if (!bytes) return std::nullopt;
      value.data = std::move(*bytes);
    }
    SkipSpace();
    // Anything after the data spoils the line, even a remark starting with "#".
    if (!AtEnd()) return std::nullopt;
    return std::pair(std::move(*name), std::move(value));
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // Needs a character at pos_, so callers check AtEnd first.
  char Peek() const { return text_[pos_]; }
  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t')) ++pos_;
  }
  bool Take(char c) {
    if (AtEnd() || Peek() != c) return false;
    ++pos_;
    return true;
  }
  std::string_view Word() {
    const std::size_t start = pos_;
    while (!AtEnd() && ((Peek() >= 'a' && Peek() <= 'z') || (Peek() >= 'A' && Peek() <= 'Z'))) ++pos_;
    return text_.substr(start, pos_ - start);
  }
  int TakeHex() {
    if (AtEnd()) return -1;
    const int digit = HexValue(Peek());
    if (digit >= 0) ++pos_;
    return digit;
  }
  // Succeeds only at an unescaped closing quote and leaves pos_ just behind it.
  std::optional<std::string> Quoted() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    while (!AtEnd()) {
      const char c = text_[pos_++];
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (AtEnd()) return std::nullopt;
      switch (text_[pos_++]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        // Takes exactly two hex digits, so \x414 is "A" followed by "4".
        case 'x': {
          const int high = TakeHex();
          const int low = high < 0 ? -1 : TakeHex();
          if (low < 0) return std::nullopt;
          out += static_cast<char>(high << 4 | low);
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;  // no closing quote: a cut line
  }
  std::optional<std::uint32_t> Number() {
    // Held in 64 bits so that the check after each digit sees the overflow before it can wrap:
    // 4294967295 is accepted and 4294967296 is refused.
    std::uint64_t number = 0;
    int digits = 0;
    if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
      pos_ += 2;
      for (int d = TakeHex(); d >= 0; d = TakeHex(), ++digits) {
        number = number << 4 | static_cast<std::uint64_t>(d);
        if (number > 0xffffffffu) return std::nullopt;
      }
    } else {
      for (; !AtEnd() && Peek() >= '0' && Peek() <= '9'; ++pos_, ++digits) {
        number = number * 10 + static_cast<std::uint64_t>(Peek() - '0');
        if (number > 0xffffffffu) return std::nullopt;
      }
    }
    // Refuses "0x" with nothing behind it, and signs such as "-5", where no digit is read at all.
    if (digits == 0) return std::nullopt;
    return static_cast<std::uint32_t>(number);
  }
  // "[00 1f ff]": pairs of hex digits apart by blanks.
  std::optional<std::vector<std::uint8_t>> Bytes() {
    if (!Take('[')) return std::nullopt;
    std::vector<std::uint8_t> out;
    for (;;) {
      SkipSpace();
      if (Take(']')) return out;
      const int high = TakeHex();
      const int low = high < 0 ? -1 : TakeHex();
      if (low < 0) return std::nullopt;
      out.push_back(static_cast<std::uint8_t>(high << 4 | low));
      // Pairs must be set apart, so "[01 02]" is read and "[0102]" is not. If the text ends before
      // "]", the next round finds no hex digit and fails.
      if (!AtEnd() && Peek() != ' ' && Peek() != '\t' && Peek() != ']') return std::nullopt;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

std::optional<SettingsDocument::KeyPath> ParseHeader(std::string_view trimmed) {
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return std::nullopt;
  const std::string_view inner = trimmed.substr(1, trimmed.size() - 2);
  // Splitting comes before unescaping, so a "%5c" in the file becomes a backslash inside a part
  // and not a separator. An empty inside yields no parts, which is the root.
  auto parts = SettingsDocument::SplitPath(inner);
  if (!parts) return std::nullopt;
  for (std::string& part : *parts) {
    auto plain = UnescapeKeyPart(part);
    if (!plain || plain->empty()) return std::nullopt;
    part = std::move(*plain);
  }
  return parts;
}

// Compares just the first `count` parts and fails if either path is shorter. With the length of
// one path as `count`, it tells whether the other is that key or lies below it.
bool SamePath(const SettingsDocument::KeyPath& a, const SettingsDocument::KeyPath& b, std::size_t count) {
  if (a.size() < count || b.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!EqualsIgnoringCase(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<SettingsDocument::KeyPath> SettingsDocument::SplitPath(std::string_view path) {
  KeyPath parts;
  if (path.empty()) return parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = path.find('\\', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    // A leading, trailing or doubled backslash leaves an empty part and refuses the whole path:
    // "A\" gives "A" and then nothing. Only a wholly empty path is allowed, as the root.
    if (part.empty()) return std::nullopt;
    parts.emplace_back(part);
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Joins the parts as they are, whereas FormatHeaderLine escapes them for the file.
std::string SettingsDocument::JoinPath(const KeyPath& key) {
  std::string path;
  for (const std::string& part : key) path += (path.empty() ? "" : "\\") + part;
  return path;
}

std::string SettingsDocument::FormatHeaderLine(const KeyPath& key) {
  std::string line = "[";
  for (std::size_t i = 0; i < key.size(); ++i) line += (i == 0 ? "" : "\\") + EscapeKeyPart(key[i]);
  return line + "]";
}

std::string SettingsDocument::FormatValueLine(std::string_view name, const RegValue& value) {
  const auto tag =
      std::find_if(std::begin(kTags), std::end(kTags), [&](const TypeTag& t) { return t.type == value.type; });
  std::string line = Quote(name) + " = " + tag->tag + " ";
  if (IsString(value.type)) {
    return line + Quote(std::string_view(reinterpret_cast<const char*>(value.data.data()), value.data.size()));
  }
  // Only a dword of exactly four bytes can be shown as a number without losing its length; other
  // lengths go on to the hex form below.
  if (value.type == RegType::kDword && value.data.size() == 4) {
    std::uint32_t number = 0;
    // Starts at the last byte, which is the highest: 78 00 00 00 builds up 0, 0, 0 and then 120.
    for (int i = 3; i >= 0; --i) number = number << 8 | value.data[static_cast<std::size_t>(i)];
    return line + std::to_string(number);
  }
  line += '[';
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    if (i != 0) line += ' ';
    AppendHexByte(line, value.data[i]);
  }
  return line + ']';
}

SettingsDocument SettingsDocument::Parse(std::string_view text) {
  SettingsDocument document;
  int section = -1;  // lines before any section, or under a bad one, belong to no key
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    Line line;
    // Keeps the indentation and a trailing carriage return, which is what lets Text write the line
    // back unchanged. `content` below is a view into this string, so the line may be moved into
    // the document only after parsing is done.
    line.text = std::string(text.substr(start, end == text.npos ? text.npos : end - start));
    start = end == text.npos ? text.size() : end + 1;

    std::string_view content = line.text;
    // Without this, files with CRLF line ends would be unreadable, since IsPlainText refuses a
    // carriage return.
    if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
    const std::string_view trimmed = Trim(content);
    // Decided before the UTF-8 check, so a comment in another encoding is kept as a comment and
    // not counted as unreadable.
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') {
      line.kind = Kind::kKept;
    } else if (trimmed.front() == '[') {
      const auto key = IsPlainText(content) ? ParseHeader(trimmed) : std::nullopt;
      // A repeated section gets the index of the first one, which merges the two. A bad header
      // resets the index to -1, so the values under it do not fall into the key above.
      section = key ? document.AddKeyIndex(*key) : -1;
      line.kind = key ? Kind::kHeader : Kind::kUnreadable;
      line.key = section;
    } else if (auto value = section >= 0 && IsPlainText(content) ? ValueParser(trimmed).Line() : std::nullopt) {
      line.kind = Kind::kValue;
      line.key = section;
      line.name = std::move(value->first);
      line.value = std::move(value->second);
    } else {
      line.kind = Kind::kUnreadable;
    }
    document.lines_.push_back(std::move(line));
  }
  // Has to wait until the last line is in, because a later section can repeat a key and shadow
  // values of an earlier one.
  document.MarkShadowed();
  return document;
}

// As a registry file imported line by line would end: the last line of a name wins.
void SettingsDocument::MarkShadowed() {
  std::set<std::pair<int, std::string>> seen;
  // Going backwards, the first line met for a key and lowercased name is the one that counts, and
  // a failed insertion marks an earlier duplicate. With "Left" = dword 1 followed by "left" =
  // dword 2, the second line stays live.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (it->kind != Kind::kValue) continue;
    it->shadowed = !seen.emplace(it->key, LowerAscii(it->name)).second;
  }
}

std::string SettingsDocument::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    // The prefix starts with "#", so the next Parse takes the line as a comment. In memory it is
    // still a value line, which is why FindValue has to test the flag.
    if (line.shadowed) text += "# shadowed by a later line: ";
    text += line.text;
    text += '\n';
  }
  return text;
}

// Finds only keys with an entry of their own in keys_; a parent known just through its children
// gives -1, although HasKey says it exists.
int SettingsDocument::FindKey(const KeyPath& key) const {
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i].size() == key.size() && SamePath(keys_[i], key, key.size())) return static_cast<int>(i);
  }
  return -1;
}

int SettingsDocument::AddKeyIndex(const KeyPath& key) {
  const int found = FindKey(key);
  if (found >= 0) return found;
  // Keys are appended and not removed or reordered, since lines refer to them by position.
  keys_.push_back(key);
  return static_cast<int>(keys_.size()) - 1;
}

bool SettingsDocument::HasKey(const KeyPath& key) const {
  if (key.empty()) return true;
  // A match on the leading parts is enough: a section [A\B] makes A exist as well.
  return std::any_of(keys_.begin(), keys_.end(), [&](const KeyPath& k) { return SamePath(k, key, key.size()); });
}

void SettingsDocument::AddKey(const KeyPath& key) {
  // Asks FindKey and not HasKey, so a key that existed only through a child still gets a header of
  // its own to hold values.
  if (FindKey(key) >= 0) return;
  KeyPath written = key;
  for (std::size_t n = 1; n <= key.size(); ++n) {
    // Each leading part takes the spelling already in use. With [Software\App] present, adding
    // SOFTWARE\app\New writes [Software\App\New].
    const auto known = std::find_if(keys_.begin(), keys_.end(), [&](const KeyPath& k) { return SamePath(k, key, n); });
    if (known != keys_.end()) written[n - 1] = (*known)[n - 1];
  }
  Line header;
  header.text = FormatHeaderLine(written);
  header.kind = Kind::kHeader;
  header.key = AddKeyIndex(written);
  // Sets the new section apart with one blank line, unless the text is empty or already ends in
  // one.
  if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{});
  lines_.push_back(std::move(header));
}

const SettingsDocument::Line* SettingsDocument::FindValue(int key, std::string_view name) const {
  for (const Line& line : lines_) {
    // Leaving out shadowed lines makes the match unique: MarkShadowed leaves one live line per
    // name, and Set replaces that line before it would add another.
    if (line.kind == Kind::kValue && !line.shadowed && line.key == key && EqualsIgnoringCase(line.name, name)) {
      return &line;
    }
  }
  return nullptr;
}

SettingsDocument::Line* SettingsDocument::FindValue(int key, std::string_view name) {
  // Shares the search of the const overload; the cast only restores the write access this
  // non-const object already gives.
  return const_cast<Line*>(std::as_const(*this).FindValue(key, name));
}

std::optional<RegValue> SettingsDocument::Get(const KeyPath& key, std::string_view name) const {
  const int index = FindKey(key);
  // A missing key and a missing value look the same to the caller; HasKey tells them apart.
  const Line* line = index < 0 ? nullptr : FindValue(index, name);
  if (line == nullptr) return std::nullopt;
  return line->value;
}

void SettingsDocument::Set(const KeyPath& key, std::string_view name, const RegValue& value) {
  // Guarantees an index and a header line for the key, which the search for an insertion point
  // below relies on.
  if (FindKey(key) < 0) AddKey(key);
  const int index = FindKey(key);
  if (Line* line = FindValue(index, name)) {
    line->value = value;
    // Uses the name stored in the line, so setting "left" leaves a line written as "Left" in its
    // old spelling. The line is formatted anew, so unusual spacing in it is not kept.
    line->text = FormatValueLine(line->name, value);
    return;
  }
  std::size_t after = 0;
  // Ends at the key's last header or value, shadowed ones included, so a key in two sections grows
  // in the later one. Comments do not count, and those after the last value end up below the new
  // line.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if ((lines_[i].kind == Kind::kHeader || lines_[i].kind == Kind::kValue) && lines_[i].key == index) after = i;
  }
  Line line;
  line.text = FormatValueLine(name, value);
  line.kind = Kind::kValue;
  line.key = index;
  line.name = std::string(name);
  line.value = value;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(after) + 1, std::move(line));
}

bool SettingsDocument::Remove(const KeyPath& key, std::string_view name) {
  const int index = FindKey(key);
  const Line* line = index < 0 ? nullptr : FindValue(index, name);
  if (line == nullptr) return false;
  // The pointer's distance from the start of lines_ is its position. The header stays, so the key
  // outlives its last value, and shadow marks are not recomputed, so an older duplicate does not
  // come back to life.
  lines_.erase(lines_.begin() + (line - lines_.data()));
  return true;
}

// Includes the value lines under a bad or absent header, even if they are well formed themselves.
int SettingsDocument::UnreadableLineCount() const {
  return static_cast<int>(
      std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.kind == Kind::kUnreadable; }));
}

}  // namespace pinewick::qt
