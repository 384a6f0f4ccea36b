/*
 * Shows an icon in the system tray and forwards clicks on it to a TrayEvents receiver, which it
 * does not own. Add creates the icon on first use, and Remove deletes it together with its
 * connection, so a later Add starts afresh.
 */
#include "platform/qt/tray_icon.h"

#include <QCursor>

namespace pinewick::qt {

QtTrayIcon::QtTrayIcon(const std::string& iconPath) : image_(QString::fromStdString(iconPath)) {}

QtTrayIcon::~QtTrayIcon() { Remove(); }

platform::Outcome QtTrayIcon::Add(const std::string& hint, platform::TrayEvents* events) {
  // The click handler reads events_ at each click, so a second Add changes the receiver and the
  // hint without connecting twice.
  events_ = events;
  if (!icon_) {
    icon_ = std::make_unique<QSystemTrayIcon>(image_);
    QObject::connect(icon_.get(), &QSystemTrayIcon::activated, icon_.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                       if (events_ == nullptr) return;
                       switch (reason) {
                         case QSystemTrayIcon::Trigger: events_->TrayLeftClick(); break;
                         case QSystemTrayIcon::Context: {
                           // The activated signal carries no position, so the cursor's current one
                           // is sent.
                           const QPoint cursor = QCursor::pos();
                           events_->TrayRightClick({cursor.x(), cursor.y()});
                           break;
                         }
                         case QSystemTrayIcon::DoubleClick: events_->TrayDoubleClick(); break;
                         case QSystemTrayIcon::MiddleClick: events_->TrayMiddleClick(); break;
                         case QSystemTrayIcon::Unknown: break;
                       }
                     });
  }
  icon_->setToolTip(QString::fromStdString(hint));
  icon_->show();
  return std::nullopt;
}

void QtTrayIcon::Remove() {
  events_ = nullptr;
  icon_.reset();
}

}  // namespace pinewick::qt
