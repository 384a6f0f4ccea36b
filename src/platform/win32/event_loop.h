#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <memory>

#include "platform/event_loop.h"
#include "platform/win32/handles.h"
#include "platform/win32/native_window.h"

namespace pinewick::win32 {

// The thread's message loop. Timers post WM_TIMER to a message-only window,
// so ticks go on inside every nested loop that dispatches (message boxes,
// popup menus, the font dialog).
class Win32EventLoop final : public platform::EventLoop, private MessageTarget {
 public:
  Win32EventLoop();
  ~Win32EventLoop() override;
  Win32EventLoop(const Win32EventLoop&) = delete;
  Win32EventLoop& operator=(const Win32EventLoop&) = delete;

  void Run() override;
  void Quit() override;
  // Throws std::invalid_argument for intervals below 1 ms and pinewick::Error
  // when the system has no timer left.
  platform::TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(platform::TimerId id) override;

  int ActiveTimerCount() const { return static_cast<int>(timers_.size()); }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  UniqueWindow window_;
  platform::TimerId nextId_ = 1;
  // Shared so that a tick may stop its own timer while it runs.
  std::map<platform::TimerId, std::shared_ptr<std::function<void()>>> timers_;
};

}  // namespace pinewick::win32
