/*
 * Runs the thread's message loop and delivers timer ticks through a message-only window.
 * StartTimer stores a callback under a fresh id and passes that id to the system; each WM_TIMER
 * brings it back, and HandleMessage looks up the callback. Run returns once Quit has posted its
 * message. Callbacks run inside Run, so a slow one delays everything else.
 */
#include "platform/win32/event_loop.h"

#include <limits>
#include <stdexcept>
#include <string>


namespace pinewick::win32 {

namespace {
constexpr const char* kWindowClass = "PinewickTimers";
}

Win32EventLoop::Win32EventLoop() {
  NativeWindowDesc desc;
  desc.className = kWindowClass;
  desc.parent = HWND_MESSAGE;
  window_ = CreateNativeWindow(desc, this);
}

Win32EventLoop::~Win32EventLoop() {
  // Timers belong to the window, so they are stopped while its handle still exists.
  for (const auto& [id, onTick] : timers_) KillTimer(window_.Get(), static_cast<UINT_PTR>(id));
  timers_.clear();
  DestroyNativeWindow(window_);
}

void Win32EventLoop::Run() {
  MSG message;
  // -1 is an error of GetMessage itself (a bad argument), not a message.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void Win32EventLoop::Quit() { PostQuitMessage(0); }

platform::TimerId Win32EventLoop::StartTimer(int intervalMs, std::function<void()> onTick) {
  if (intervalMs < 1) {
    throw std::invalid_argument("timer interval must be at least 1 ms, got " + std::to_string(intervalMs));
  }
  // Ids grow with every start, so a late tick of a stopped timer finds nothing.
  const platform::TimerId id = nextId_;
  if (SetTimer(window_.Get(), static_cast<UINT_PTR>(id), static_cast<UINT>(intervalMs), nullptr) == 0) {
    ThrowSystemError("Cannot start a timer");
  }
  // After the largest id the count restarts at 1, skipping 0.
  nextId_ = nextId_ == std::numeric_limits<platform::TimerId>::max() ? 1 : nextId_ + 1;
  timers_[id] = std::make_shared<std::function<void()>>(std::move(onTick));
  return id;
}

void Win32EventLoop::StopTimer(platform::TimerId id) {
  // An unknown or already stopped id does nothing.
  if (timers_.erase(id) != 0) KillTimer(window_.Get(), static_cast<UINT_PTR>(id));
}

LRESULT Win32EventLoop::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    const auto found = timers_.find(static_cast<platform::TimerId>(wParam));
    if (found == timers_.end()) return 0;
    // This copy keeps the function alive while it runs, as a callback may stop its own timer and
    // so erase the map's entry.
    const std::shared_ptr<std::function<void()>> onTick = found->second;
    (*onTick)();
    return 0;
  }
  if (message == WM_NCDESTROY) window_.Release();
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace pinewick::win32
