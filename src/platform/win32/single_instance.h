#pragma once

#include <windows.h>

#include <string>

#include "platform/single_instance.h"
#include "platform/win32/handles.h"
#include "platform/win32/native_window.h"

namespace pinewick::win32 {

// One running copy per user: a named mutex is the claim, and the holder keeps
// a hidden top-level window, captioned with the same name, that a later start
// finds and posts a registered message to.
class Win32SingleInstance final : public platform::SingleInstance, private MessageTarget {
 public:
  // The program's name for the current user (UserInstanceName()).
  Win32SingleInstance();
  // Copies with the same name exclude each other; for tests.
  explicit Win32SingleInstance(std::string name);
  ~Win32SingleInstance() override;
  Win32SingleInstance(const Win32SingleInstance&) = delete;
  Win32SingleInstance& operator=(const Win32SingleInstance&) = delete;

  bool Claim(platform::InstanceEvents* events) override;
  void NotifyRunningCopy() override;

  const std::string& Name() const { return name_; }
  // The window later starts post to; null until a claim succeeded.
  HWND Listener() const { return listener_.Get(); }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  std::string name_;
  UINT message_ = 0;
  UniqueKernelObject mutex_;
  UniqueWindow listener_;
  platform::InstanceEvents* events_ = nullptr;
};

// "Pinewick-" and the current user's security identifier (S-1-5-21-...);
// throws pinewick::Error when the process cannot read its own user.
std::string UserInstanceName();

}  // namespace pinewick::win32
