#pragma once

#include <QIcon>
#include <QSystemTrayIcon>

#include <memory>
#include <string>

#include "platform/tray_icon.h"

namespace pinewick::qt {

// The program icon in the notification area, through the toolkit: the D-Bus
// StatusNotifierItem where a watcher runs, the XEmbed tray otherwise. The
// toolkit docks the icon whenever a tray appears, so Add never fails; with
// no tray at all the widget is worked from its own menu.
class QtTrayIcon final : public platform::TrayIcon {
 public:
  // The icon file (an .ico with several sizes); a missing one shows the
  // toolkit's blank icon rather than none.
  explicit QtTrayIcon(const std::string& iconPath);
  ~QtTrayIcon() override;
  QtTrayIcon(const QtTrayIcon&) = delete;
  QtTrayIcon& operator=(const QtTrayIcon&) = delete;

  platform::Outcome Add(const std::string& hint, platform::TrayEvents* events) override;
  void Remove() override;
  void ForegroundForMenu() override {}

  // Null while no icon is wanted; for tests.
  QSystemTrayIcon* Icon() { return icon_.get(); }

 private:
  QIcon image_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  platform::TrayEvents* events_ = nullptr;
};

}  // namespace pinewick::qt
