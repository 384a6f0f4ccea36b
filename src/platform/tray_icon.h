#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/geometry.h"

namespace pinewick::platform {

class TrayEvents {
 public:
  virtual ~TrayEvents() = default;
  virtual void TrayLeftClick() = 0;  // press and release
  virtual void TrayRightClick(Point cursor) = 0;
  virtual void TrayDoubleClick() = 0;
  virtual void TrayMiddleClick() = 0;
};

// The notification-area icon. No call throws.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // The program icon with this tooltip; a failure when the shell did not take
  // it. A backend may hand the icon over later, from the event loop, and then
  // reports no failure here.
  virtual Outcome Add(const std::string& hint, TrayEvents* events) = 0;
  virtual void Remove() = 0;
  // Makes the icon's message window the foreground one before a menu opens.
  virtual void ForegroundForMenu() = 0;
};

}  // namespace pinewick::platform
