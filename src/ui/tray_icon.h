#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "ui/application.h"
#include "ui/popup_menu.h"

namespace pinewick::ui {

// The program's icon in the notification area. A left click runs onClick, a
// right click opens the popup menu, a double click runs the menu's default
// item; the middle button does nothing.
class TrayIcon : public platform::TrayEvents {
 public:
  // The shell keeps tooltips of at most this many bytes.
  static constexpr std::size_t kHintLimit = 63;

  TrayIcon(Application& app, std::string hint, PopupMenu* menu);
  ~TrayIcon() override;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Adds the icon with the hint cut to kHintLimit bytes (never inside a UTF-8
  // character). Adding an icon that is shown changes nothing.
  void Show();
  void Remove();
  bool Shown() const { return shown_; }
  const std::string& Hint() const { return hint_; }
  // A shown icon takes a changed hint at once; the same hint changes nothing.
  void SetHint(std::string hint);

  std::function<void()> onClick;

  // platform::TrayEvents
  void TrayLeftClick() override;
  void TrayRightClick(platform::Point cursor) override;
  void TrayDoubleClick() override;
  void TrayMiddleClick() override {}

 private:
  Application& app_;
  std::string hint_;
  PopupMenu* menu_;
  bool shown_ = false;
};

// `hint` cut to at most kHintLimit bytes without splitting a UTF-8 sequence.
std::string TrayHint(std::string hint);

}  // namespace pinewick::ui
