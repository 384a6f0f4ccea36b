#include "ui/tray_icon.h"

#include <utility>

namespace pinewick::ui {

namespace {

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string TrayHint(std::string hint) {
  if (hint.size() <= TrayIcon::kHintLimit) return hint;
  std::size_t cut = TrayIcon::kHintLimit;
  // Back off to the first byte of the character the limit falls into.
  while (cut > 0 && IsUtf8Continuation(hint[cut])) --cut;
  hint.resize(cut);
  return hint;
}

TrayIcon::TrayIcon(Application& app, std::string hint, PopupMenu* menu)
    : app_(app), hint_(TrayHint(std::move(hint))), menu_(menu) {}

TrayIcon::~TrayIcon() { Remove(); }

void TrayIcon::Show() {
  if (shown_) return;
  shown_ = !app_.Platform().tray.Add(hint_, this);
}

void TrayIcon::SetHint(std::string hint) {
  hint = TrayHint(std::move(hint));
  if (hint == hint_) return;
  hint_ = std::move(hint);
  // The shell modifies an icon it has; a failure leaves the old tip showing.
  if (shown_) (void)app_.Platform().tray.Add(hint_, this);
}

void TrayIcon::Remove() {
  if (!shown_) return;
  shown_ = false;
  app_.Platform().tray.Remove();
}

void TrayIcon::TrayLeftClick() {
  if (onClick) app_.Guard(onClick);
}

void TrayIcon::TrayRightClick(platform::Point cursor) {
  app_.Platform().tray.ForegroundForMenu();
  if (menu_ != nullptr) menu_->Popup(cursor);
}

void TrayIcon::TrayDoubleClick() {
  if (menu_ == nullptr) return;
  if (MenuItem* item = menu_->DefaultItem()) app_.Guard([item] { item->Click(); });
}

}  // namespace pinewick::ui
