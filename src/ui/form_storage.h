#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/menu_item.h"
#include "ui/registry.h"

namespace pinewick::ui {

// One stored property of a component: the check mark of a menu item. Its
// registry value is named "<item name>_<property>", e.g. "OnTop1_Checked".
struct StoredProperty {
  MenuItem* item = nullptr;
  std::string property;  // "Checked" is the one property menu items store
};

// Keeps a form's placement, the stored properties and the program's own
// values (through the two handlers) as string values of one registry key of
// the current user: "<keyPath>\<section>".
//
// It restores before every show and saves at the close query and, when
// nothing was saved since the last restore, at destruction; the form's hide
// handler calls Save() itself. The storage must outlive the form's Destroy().
class FormStorage {
 public:
  FormStorage(Application& app, Form& form, std::string keyPath, std::string section,
              std::vector<StoredProperty> storedProps = {});
  FormStorage(const FormStorage&) = delete;
  FormStorage& operator=(const FormStorage&) = delete;

  // For a form whose menu items are made after its storage. Each entry needs
  // its item and the property "Checked"; std::invalid_argument otherwise.
  void SetStoredProps(std::vector<StoredProperty> storedProps);

  // Run inside Restore() and Save() while the key is open.
  std::function<void()> onRestorePlacement;
  std::function<void()> onSavePlacement;

  // A value that cannot be used is noted and the restore goes on with the
  // next one; the notes end the restore as one error, after every value has
  // been tried, so the show reports them in a single box.
  void Restore();
  // Runs one step of the running restore; an error it raises becomes a note.
  void RestoreStep(const std::function<void()>& step);
  // Nothing happens before a restore has completed, so the stored values are
  // never overwritten with the designed ones.
  void Save() { SaveAll(false); }

  // Values of the section, for the two handlers. Text reads give `fallback`
  // for a missing value; number reads also for text that is not a number.
  std::string ReadString(const std::string& name, const std::string& fallback);
  void WriteString(const std::string& name, const std::string& text);
  std::int32_t ReadInteger(const std::string& name, std::int32_t fallback);
  void WriteInteger(const std::string& name, std::int32_t value);

  // Set by the first restore that got past the window's placement, or that
  // found a stored version too old to use; never cleared.
  bool Restored() const { return restored_; }
  // Set by each completed save, cleared by each restore.
  bool Saved() const { return saved_; }

  // The normal rectangle the last restore applied, as stored: its size is
  // that of the window when it was saved. Empty when no stored rectangle was
  // applied.
  const std::optional<platform::Rect>& AppliedNormalRect() const { return appliedNormalRect_; }

  // Saves store this normal rectangle instead of the window's while one is
  // set: the program moved the window, not the user.
  void SetNormalRectToSave(std::optional<platform::Rect> rect) { normalRectToSave_ = rect; }

 private:
  class OpenScope;

  void SaveAll(bool visibleMark);
  void RestorePlacement();
  void RestoreProperties();
  void SavePlacement();
  std::optional<std::string> ReadPositionText(const std::string& name);
  template <typename T>
  T ReadOr(T fallback, const std::function<T()>& read);
  std::string ResolutionSuffix();
  RegistryKey OpenRoot(KeyAccess access);

  Application& app_;
  Form& form_;
  std::string keyPath_;
  std::string section_;
  std::vector<StoredProperty> storedProps_;
  RegistryKey* openRoot_ = nullptr;  // the key of the running restore or save
  std::vector<std::string>* problems_ = nullptr;  // notes of the running restore
  std::optional<platform::Rect> appliedNormalRect_;
  std::optional<platform::Rect> normalRectToSave_;
  // "Flags" means nothing to a widget that is never maximized; kept as
  // stored, 0 for new settings.
  std::int32_t storedFlags_ = 0;
  bool restored_ = false;
  bool saved_ = false;
};

// Text as a 32-bit signed decimal number: leading spaces, an optional sign,
// digits and nothing else; nullopt otherwise or when out of range.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// A stored check mark: "True" or "False" in any case, blanks around it
// ignored; nullopt for anything else, which leaves the mark as it is.
std::optional<bool> ParseCheckMark(std::string_view text);

}  // namespace pinewick::ui
