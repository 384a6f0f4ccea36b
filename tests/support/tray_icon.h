#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/tray_icon.h"

namespace pinewick::testing {

inline constexpr std::uint32_t kErrorTimeout = 1460;

// The notification-area icon. Clicks are raised as the system delivers
// them; clicking an icon that is not in the notification area throws
// std::logic_error, since no user could do that.
class TestTrayIcon : public platform::TrayIcon {
 public:
  // --- platform::TrayIcon
  // A scripted failure is the shell's timeout, as Windows words it.
  platform::Outcome Add(const std::string& hint, platform::TrayEvents* events) override {
    ++addCount_;
    if (failAdd_) {
      return platform::Failure{kErrorTimeout, "This operation returned because the timeout period expired.\r\n"};
    }
    added_ = true;
    hint_ = hint;
    events_ = events;
    return std::nullopt;
  }
  void Remove() override {
    ++removeCount_;
    added_ = false;
  }
  void ForegroundForMenu() override { ++foregroundForMenuCount_; }

  // --- scripting
  void FailAdd(bool fail) { failAdd_ = fail; }

  void LeftClick() { Live().TrayLeftClick(); }
  void RightClick(platform::Point cursor) { Live().TrayRightClick(cursor); }
  // The first press and release is a click of its own; the second press
  // makes it a double click.
  void DoubleClick() {
    Live().TrayLeftClick();
    Live().TrayDoubleClick();
  }
  void MiddleClick() { Live().TrayMiddleClick(); }

  // --- inspection
  bool Added() const { return added_; }
  const std::string& Hint() const { return hint_; }
  int AddCount() const { return addCount_; }
  int RemoveCount() const { return removeCount_; }
  int ForegroundForMenuCount() const { return foregroundForMenuCount_; }

 private:
  platform::TrayEvents& Live() const {
    if (!added_ || events_ == nullptr) throw std::logic_error("TestTrayIcon: the icon is not in the notification area");
    return *events_;
  }

  bool failAdd_ = false;
  bool added_ = false;
  std::string hint_;
  platform::TrayEvents* events_ = nullptr;
  int addCount_ = 0;
  int removeCount_ = 0;
  int foregroundForMenuCount_ = 0;
};

}  // namespace pinewick::testing
