#include <algorithm>
#include <exception>

#include "app/file_names.h"
#include "app/scaled_pictures.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"

namespace pinewick {

namespace {

// The four designed items of "Sounds" stay: three chime choices and a separator.
constexpr int kDesignedSoundItems = 4;

}  // namespace

std::vector<std::string> TfrmOrvelCountdownClock::ContentNames(std::string_view kind, const std::string& extension) {
  std::vector<std::string> names;
  for (const std::string& folder : Os().files.ContentFolders()) {
    for (const platform::FileEntry& entry : Os().files.List(JoinPath(folder, kind), extension)) {
      if (entry.directory || entry.hidden || entry.system) continue;
      std::string name = BaseName(entry.name);
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  return names;
}

void TfrmOrvelCountdownClock::PopupMenu1Popup() {
  UpdateDueDateCaptions();
  Skins1->Clear();
  for (const std::string& name : ContentNames("skins", ".png")) {
    // "snow@2x" is a drawing of "snow", not a skin of its own.
    if (!IsScaledDrawingName(name)) AddSkinMenuItem(name);
  }
  Skins1->Add(std::make_unique<ui::MenuItem>("", "-"));
  ui::MenuItem& font = Skins1->Add(std::make_unique<ui::MenuItem>("MenuItem", "Edit skin font..."));
  font.onClick = [this](ui::MenuItem& sender) { EditCurrentSkin1Click(sender); };

  while (Sounds1->Count() > kDesignedSoundItems) Sounds1->Delete(Sounds1->Count() - 1);
  for (const std::string& name : ContentNames("sounds", ".mp3")) AddSoundMenuItem(name);
}

namespace {

// Marked before it joins the menu, so its mark clears no other item's.
std::unique_ptr<ui::MenuItem> MakeChoiceItem(const std::string& name, bool checked,
                                            std::function<void(ui::MenuItem&)> onClick) {
  auto item = std::make_unique<ui::MenuItem>(name, name);
  item->SetChecked(checked);
  item->radioItem = true;
  item->onClick = std::move(onClick);
  return item;
}

}  // namespace

void TfrmOrvelCountdownClock::AddSkinMenuItem(const std::string& name) {
  Skins1->Add(MakeChoiceItem(name, name == sSkinName, [this](ui::MenuItem& sender) { inmSkinsClick(sender); }));
}

void TfrmOrvelCountdownClock::AddSoundMenuItem(const std::string& name) {
  Sounds1->Add(MakeChoiceItem(name, name == sSoundName, [this](ui::MenuItem& sender) { inmSoundsClick(sender); }));
}

void TfrmOrvelCountdownClock::inmSkinsClick(ui::MenuItem& sender) {
  std::exception_ptr failure;
  try {
    LoadSkin(sender.name);
  } catch (const Error& error) {
    // Reported now, at the user's choice; the next show need not repeat it.
    reportedSkinFailures_.insert(error.what());
    failure = std::current_exception();
  }
  // "white" may stand in: it gets its stars and is shown at once either way.
  ResetStars(Stars);
  OnDrawWidget();
  if (failure) std::rethrow_exception(failure);
}

void TfrmOrvelCountdownClock::EditCurrentSkin1Click(ui::MenuItem&) {
  pinewick::Font font = Font();
  if (!Os().dialogs.PickFont(font)) return;
  // The same range a restore keeps, so the caption looks the same after a restart.
  font.size = std::clamp(font.size, kMinFontSize, kMaxFontSize);
  SetFont(font);
}

}  // namespace pinewick
