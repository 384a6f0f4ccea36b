/*
 * Keeps a form's window placement, menu check marks and handler values as registry strings, and
 * puts them back before each show. The constructor hooks the storage into the form, which then
 * drives it: a restore has to come first, since saves do nothing until restored_ is set. Restore()
 * and SaveAll() open the root key once and publish it in openRoot_, so the value calls beneath
 * them share it, while a value call made outside opens a key for itself. During a restore
 * problems_ collects the errors of the steps run through RestoreStep(), and they are thrown
 * together at the end.
 */
#include "ui/form_storage.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "base/ascii_case.h"
#include "base/error.h"

namespace pinewick::ui {

namespace {

// The version this storage writes; stored settings of a lower one are ignored.
constexpr std::int32_t kFormVersion = 0;
constexpr std::string_view kCheckedProperty = "Checked";

// "ShowCmd" as the settings have always held it: the numbers the Windows of
// the day gave these states. Only written; a restore always shows normal.
std::int32_t StoredShowCommand(platform::WindowState state) {
  switch (state) {
    case platform::WindowState::kMinimized: return 2;
    case platform::WindowState::kMaximized: return 3;
    case platform::WindowState::kNormal: break;
  }
  return 1;
}

// The order and the commas must match what SplitPosition() takes apart: {10, 20, 310, 220} becomes
// "10,20,310,220".
std::string Join(const std::array<int, 4>& numbers) {
  return std::to_string(numbers[0]) + "," + std::to_string(numbers[1]) + "," + std::to_string(numbers[2]) + "," +
         std::to_string(numbers[3]);
}

// Words 1 to 4 of a position text, split at spaces and commas; a missing or
// non-numeric word gives 0.
std::array<int, 4> SplitPosition(std::string_view text) {
  // Starts as four zeros, so words that never come stay 0: "10 x 30" gives {10, 0, 30, 0}.
  std::array<int, 4> numbers{};
  std::size_t word = 0;
  std::size_t pos = 0;
  while (word < numbers.size()) {
    // A run of separators counts as one, so "1,,2" gives {1, 2, 0, 0} and not a 0 in between.
    pos = text.find_first_not_of(" ,", pos);
    if (pos == std::string_view::npos) break;
    // The last word has no separator after it; the search then gives npos, which min() cuts down
    // to the end of the text.
    const std::size_t end = std::min(text.find_first_of(" ,", pos), text.size());
    numbers[word++] = ParseInteger(text.substr(pos, end - pos)).value_or(0);
    pos = end;
  }
  return numbers;
}

// Spaces and control characters off both ends.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

const char* MarkText(bool checked) { return checked ? "True" : "False"; }

}  // namespace

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Empty text, blanks alone and a lone sign all end here without a number.
  if (i == text.size()) return std::nullopt;
  constexpr std::int64_t kLimit = std::int64_t{1} << 31;  // magnitude of the lowest value
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // The magnitude is at most 2^31 before this step, so ten times that plus a digit still fits in
    // 64 bits; the check below stops it from growing further, however long the text is.
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kLimit) return std::nullopt;
  }
  // The negative range reaches one further than the positive: "-2147483648" is accepted,
  // "2147483648" is not.
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<bool> ParseCheckMark(std::string_view text) {
  const std::string_view word = TrimBlanks(text);
  if (EqualsIgnoringCase(word, "True")) return true;
  if (EqualsIgnoringCase(word, "False")) return false;
  return std::nullopt;
}

// Makes `key` the key the value operations use for as long as the scope lives.
// A save started from a nested message loop inside a restore gets its own key
// and hands the restore's back when it ends.
class FormStorage::OpenScope {
 public:
  OpenScope(FormStorage& storage, RegistryKey& key) : storage_(storage), previous_(storage.openRoot_) {
    storage_.openRoot_ = &key;
  }
  // Scopes must end in the reverse order of their making, and the key has to be declared before
  // its scope, so that openRoot_ is set back before the key it points to is gone.
  ~OpenScope() { storage_.openRoot_ = previous_; }
  OpenScope(const OpenScope&) = delete;
  OpenScope& operator=(const OpenScope&) = delete;

 private:
  FormStorage& storage_;
  RegistryKey* previous_;
};

FormStorage::FormStorage(Application& app, Form& form, std::string keyPath, std::string section,
                         std::vector<StoredProperty> storedProps)
    : app_(app),
      form_(form),
      keyPath_(std::move(keyPath)),
      section_(std::move(section)) {
  SetStoredProps(std::move(storedProps));
  // The hooks hold a bare pointer to this storage and are never removed by it; the form drops them
  // in Destroy().
  form_.AddHooks(Form::Hooks{
      .beforeShow = [this] { Restore(); },
      .closeQuery =
          [this] {
            Save();
            return true;
          },
      .beforeDestroy =
          [this] {
            // Skipped when the close query or the hide handler has saved since the last restore.
            // This is the one path that stores "Visible" as "1"; Save() stores "0".
            if (!saved_) SaveAll(true);
          },
  });
}

void FormStorage::SetStoredProps(std::vector<StoredProperty> storedProps) {
  // The whole list is checked before it replaces the old one, so a throw leaves the stored
  // properties as they were.
  for (const StoredProperty& prop : storedProps) {
    if (prop.item == nullptr) throw std::invalid_argument("a stored property needs its menu item");
    if (prop.property != kCheckedProperty) {
      throw std::invalid_argument("menu items store only their check mark, not '" + prop.property + "'");
    }
  }
  storedProps_ = std::move(storedProps);
}

RegistryKey FormStorage::OpenRoot(KeyAccess access) {
  return RegistryKey(app_.Platform().registry, keyPath_, true, access);
}

std::string FormStorage::ResolutionSuffix() {
  platform::Screen& screen = app_.Platform().screen;
  // On a 1920 by 1080 screen the suffix is "(1920x1080)", which makes value names such as
  // "NormPos(1920x1080)".
  std::string suffix = "(";
  suffix += std::to_string(screen.Width());
  suffix += 'x';
  suffix += std::to_string(screen.Height());
  suffix += ')';
  return suffix;
}

// ---------------------------------------------------------------- values

std::string FormStorage::ReadString(const std::string& name, const std::string& fallback) {
  // Outside a restore or save the method opens a key and calls itself once more; the second call
  // finds openRoot_ set and does the work. The other value methods do the same.
  if (openRoot_ == nullptr) {
    RegistryKey root = OpenRoot(KeyAccess::kRead);
    OpenScope scope(*this, root);
    return ReadString(name, fallback);
  }
  return openRoot_->OpenSubKey(section_, KeyAccess::kRead).ReadString(name, fallback);
}

void FormStorage::WriteString(const std::string& name, const std::string& text) {
  if (openRoot_ == nullptr) {
    RegistryKey root = OpenRoot(KeyAccess::kReadWrite);
    OpenScope scope(*this, root);
    WriteString(name, text);
    return;
  }
  openRoot_->CreateSubKey(section_).WriteString(name, text);
}

std::int32_t FormStorage::ReadInteger(const std::string& name, std::int32_t fallback) {
  if (openRoot_ == nullptr) {
    RegistryKey root = OpenRoot(KeyAccess::kRead);
    OpenScope scope(*this, root);
    return ReadInteger(name, fallback);
  }
  const std::optional<std::string> text = openRoot_->OpenSubKey(section_, KeyAccess::kRead).ReadString(name);
  if (!text) return fallback;
  return ParseInteger(*text).value_or(fallback);
}

void FormStorage::WriteInteger(const std::string& name, std::int32_t value) {
  WriteString(name, std::to_string(value));
}

// ---------------------------------------------------------------- restore

template <typename T>
T FormStorage::ReadOr(T fallback, const std::function<T()>& read) {
  T value = fallback;
  RestoreStep([&] { value = read(); });
  return value;
}

void FormStorage::RestoreStep(const std::function<void()>& step) {
  // Outside a restore there is nowhere to note a problem, so the error goes straight to the
  // caller. Inside one, only Error becomes a note; other exceptions still end the restore.
  if (problems_ == nullptr) {
    step();
    return;
  }
  try {
    step();
  } catch (const Error& error) {
    problems_->push_back(error.what());
  }
}

void FormStorage::Restore() {
  // Cleared first, so that the destroy hook saves again even if this restore fails halfway.
  saved_ = false;
  // A restore run from a nested message loop keeps notes of its own.
  std::vector<std::string> problems;
  std::vector<std::string>* const outer = std::exchange(problems_, &problems);
  // Puts the outer pointer back on every way out, including the throw at the end; otherwise
  // problems_ would point to a list that no longer exists.
  struct Unwind {
    std::vector<std::string>*& slot;
    std::vector<std::string>* outer;
    ~Unwind() { slot = outer; }
  } unwind{problems_, outer};
  {
    // A failure to open the key is not a noted step: it leaves Restore() at once and restored_
    // keeps its earlier value.
    RegistryKey root = OpenRoot(KeyAccess::kRead);
    OpenScope scope(*this, root);
    // An unreadable version counts as the current one: the values behind it
    // are still the user's.
    const std::int32_t version =
        ReadOr<std::int32_t>(kFormVersion, [this] { return ReadInteger("FormVersion", kFormVersion); });
    if (version >= kFormVersion) {
      RestorePlacement();
      // Set before the marks and the handler run, so later saves are allowed even if the handler
      // ends the restore with an exception that is not an Error.
      restored_ = true;
      RestoreProperties();
      if (onRestorePlacement) RestoreStep(onRestorePlacement);
    }
    // A stored version of -1 skips the block above, yet saving has to be open afterwards so that
    // new settings can replace the old ones.
    restored_ = true;
  }
  if (!problems.empty()) throw Error(JoinReports(problems));
}

std::optional<std::string> FormStorage::ReadPositionText(const std::string& name) {
  // The value for the current resolution goes first. When it is missing, empty or unreadable, the
  // plain name is tried, which holds the position of the latest save at any resolution.
  std::string text = ReadOr<std::string>("", [&] { return ReadString(name + ResolutionSuffix(), ""); });
  if (text.empty()) text = ReadOr<std::string>("", [&] { return ReadString(name, ""); });
  if (text.empty()) return std::nullopt;
  return text;
}

void FormStorage::RestorePlacement() {
  platform::LayeredWindow& window = form_.Window();
  platform::Placement placement = window.GetPlacement();
  storedFlags_ = ReadOr<std::int32_t>(storedFlags_, [&] { return ReadInteger("Flags", storedFlags_); });

  const platform::Rect bounds = window.Bounds();
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;

  const std::optional<std::string> minMaxText = ReadPositionText("MinMaxPos");
  if (minMaxText) {
    const std::array<int, 4> n = SplitPosition(*minMaxText);
    placement.minPosition = {n[0], n[1]};
    placement.maxPosition = {n[2], n[3]};
  }
  const std::optional<std::string> normText = ReadPositionText("NormPos");
  // With only "MinMaxPos" stored, the window's present rectangle stands in, so applying the
  // placement does not move it.
  placement.normalPosition = bounds;
  if (normText) {
    const std::array<int, 4> n = SplitPosition(*normText);
    placement.normalPosition = {n[0], n[1], n[2], n[3]};
  }

  const bool found = minMaxText || normText;
  const int pixelsPerInch = app_.Platform().screen.PixelsPerInch();
  // A missing or unreadable value counts as the current density, so the position is still used. A
  // different one means the coordinates were saved at another scale, and they are not applied.
  const std::int32_t storedPixelsPerInch =
      ReadOr<std::int32_t>(pixelsPerInch, [&] { return ReadInteger("PixelsPerInch", pixelsPerInch); });
  appliedNormalRect_.reset();
  if (found && storedPixelsPerInch == pixelsPerInch) {
    // Has to be a copy, because the lines below overwrite the size through a reference to the same
    // rectangle.
    const platform::Rect stored = placement.normalPosition;
    // The border does not size, so only the stored top-left corner counts.
    platform::Rect& rect = placement.normalPosition;
    // With "100,100,400,300" stored and a window of 200 by 80, the placement becomes
    // 100,100,300,180, while appliedNormalRect_ keeps 100,100,400,300.
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
    if (rect.right > rect.left) {
      window.SetPlacement(placement);
      if (normText) appliedNormalRect_ = stored;
    }
  }

  // A borderless layered widget is only ever shown normal: a stored minimized
  // or maximized state would hide it or clip it at every start.
  window.SetState(platform::WindowState::kNormal);
}

void FormStorage::RestoreProperties() {
  for (const StoredProperty& prop : storedProps_) {
    MenuItem& item = *prop.item;
    try {
      // The fallback is the item's own mark, so a missing value changes nothing. SetChecked() also
      // clears the other radio items of the group when it newly checks a radio item.
      const std::string text = ReadString(item.name + "_" + prop.property, MarkText(item.Checked()));
      if (const std::optional<bool> mark = ParseCheckMark(text)) item.SetChecked(*mark);
    } catch (const Error&) {
      // An unreadable mark keeps the one the item has.
    }
  }
}

// ---------------------------------------------------------------- save

void FormStorage::SaveAll(bool visibleMark) {
  if (!restored_) return;
  RegistryKey root = OpenRoot(KeyAccess::kReadWrite);
  OpenScope scope(*this, root);
  WriteInteger("FormVersion", kFormVersion);
  SavePlacement();
  WriteString("Visible", visibleMark ? "1" : "0");
  for (const StoredProperty& prop : storedProps_) {
    WriteString(prop.item->name + "_" + prop.property, MarkText(prop.item->Checked()));
  }
  if (onSavePlacement) onSavePlacement();
  // Reached only when every write and the handler went through; after an exception the destroy
  // hook still tries again.
  saved_ = true;
}

void FormStorage::SavePlacement() {
  platform::LayeredWindow& window = form_.Window();
  const platform::Placement placement = window.GetPlacement();
  // For the main form a minimized application window counts, whatever state the form's own window
  // reports.
  const bool minimized = app_.MainForm() == &form_ && app_.Platform().appWindow.Minimized();
  WriteInteger("Flags", storedFlags_);
  WriteInteger("ShowCmd", StoredShowCommand(minimized ? platform::WindowState::kMinimized : window.State()));
  WriteInteger("PixelsPerInch", app_.Platform().screen.PixelsPerInch());

  const std::string suffix = ResolutionSuffix();
  const std::string minMax = Join({placement.minPosition.x, placement.minPosition.y, placement.maxPosition.x,
                                   placement.maxPosition.y});
  const platform::Rect& rect = normalRectToSave_ ? *normalRectToSave_ : placement.normalPosition;
  const std::string norm = Join({rect.left, rect.top, rect.right, rect.bottom});
  // Each position is written twice: under the resolution's own name, and under the plain name that
  // ReadPositionText() falls back to at a resolution without an entry.
  WriteString("MinMaxPos" + suffix, minMax);
  WriteString("MinMaxPos", minMax);
  WriteString("NormPos" + suffix, norm);
  WriteString("NormPos", norm);
}

}  // namespace pinewick::ui
