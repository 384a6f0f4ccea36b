#include "platform/win32/tray_icon.h"

#include <algorithm>
#include <cstring>

#include "resource_ids.h"

namespace pinewick::win32 {

namespace {

constexpr const char* kWindowClass = "PinewickTray";
constexpr UINT kIconId = 1;
constexpr UINT_PTR kRetryTimer = 1;
// The shell's classic tooltip limit, which every version honours.
constexpr std::size_t kTipLimit = 63;

}  // namespace

UniqueIcon LoadSmallProgramIcon() {
  return UniqueIcon(static_cast<HICON>(LoadImageA(ProgramInstance(), MAKEINTRESOURCEA(PINEWICK_ICON_ID),
                                                  IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
}

Win32TrayIcon::Win32TrayIcon() {
  NativeWindowDesc desc;
  desc.className = kWindowClass;
  // A hidden top-level window, not a message-only one: only those hear the
  // task bar's "TaskbarCreated" broadcast.
  desc.style = WS_POPUP;
  window_ = CreateNativeWindow(desc, this);
  taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
  ownIcon_ = LoadSmallProgramIcon();

  data_.cbSize = sizeof(data_);
  data_.hWnd = window_.Get();
  data_.uID = kIconId;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.uCallbackMessage = kCallbackMessage;
  // Without the resource (a bare test build) the system's shared icon stands in.
  data_.hIcon = ownIcon_ ? ownIcon_.Get() : LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
}

Win32TrayIcon::~Win32TrayIcon() {
  Remove();
  DestroyNativeWindow(window_);
}

platform::Outcome Win32TrayIcon::Add(const std::string& hint, platform::TrayEvents* events) {
  events_ = events;
  wanted_ = true;
  const std::size_t length = std::min(hint.size(), kTipLimit);
  std::memcpy(data_.szTip, hint.data(), length);
  data_.szTip[length] = '\0';
  // An icon already there only takes the new hint.
  if (added_ && Shell_NotifyIconA(NIM_MODIFY, &data_)) return std::nullopt;
  added_ = false;
  QueueAdd();
  return std::nullopt;
}

bool Win32TrayIcon::TryAdd() {
  added_ = Shell_NotifyIconA(NIM_ADD, &data_) != FALSE;
  return added_;
}

void Win32TrayIcon::QueueAdd() {
  if (addQueued_) return;
  addQueued_ = PostMessageA(window_.Get(), kAddMessage, 0, 0) != FALSE;
}

void Win32TrayIcon::AddIfNoBoxIsOpen() {
  if (!wanted_ || added_) return;
  // A task-modal box disables this window while it is open; WM_ENABLE
  // queues the add again once it has closed.
  if (!IsWindowEnabled(window_.Get())) return;
  if (TryAdd()) {
    StopRetrying();
  } else if (retriesLeft_ <= 0) {
    StartRetrying();
  }
}

void Win32TrayIcon::StartRetrying() {
  retriesLeft_ = kAddRetries;
  SetTimer(window_.Get(), kRetryTimer, kAddRetryMs, nullptr);
}

void Win32TrayIcon::StopRetrying() {
  retriesLeft_ = 0;
  KillTimer(window_.Get(), kRetryTimer);
}

void Win32TrayIcon::Remove() {
  wanted_ = false;
  events_ = nullptr;
  StopRetrying();
  if (!added_) return;
  added_ = false;
  Shell_NotifyIconA(NIM_DELETE, &data_);
}

void Win32TrayIcon::ForegroundForMenu() { SetForegroundWindow(window_.Get()); }

LRESULT Win32TrayIcon::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kCallbackMessage) {
    if (events_ == nullptr) return 0;
    // Without NIM_SETVERSION the mouse message comes whole in lParam.
    switch (static_cast<UINT>(lParam)) {
      case WM_LBUTTONDOWN:
        leftDown_ = true;
        break;
      case WM_LBUTTONUP:
        if (leftDown_) {
          leftDown_ = false;
          events_->TrayLeftClick();
        }
        break;
      case WM_LBUTTONDBLCLK:
        // The second press: its release makes no click of its own.
        leftDown_ = false;
        events_->TrayDoubleClick();
        break;
      case WM_RBUTTONUP: {
        POINT cursor{};
        GetCursorPos(&cursor);
        events_->TrayRightClick({cursor.x, cursor.y});
        break;
      }
      case WM_MBUTTONUP:
        events_->TrayMiddleClick();
        break;
      default:
        break;
    }
    return 0;
  }
  if (taskbarCreated_ != 0 && message == taskbarCreated_) {
    // A new task bar knows no icons: add ours again.
    if (wanted_) {
      added_ = false;
      QueueAdd();
    }
    return 0;
  }
  switch (message) {
    case kAddMessage:
      addQueued_ = false;
      AddIfNoBoxIsOpen();
      return 0;
    case WM_ENABLE:
      // A box has closed. Queued rather than added here: a second box may
      // open straight away, as two failing steps of a start would.
      if (wParam != FALSE && wanted_ && !added_) QueueAdd();
      return 0;
    case WM_TIMER:
      if (wParam != kRetryTimer) break;
      if (!wanted_ || added_ || !IsWindowEnabled(window)) {
        StopRetrying();  // the box's WM_ENABLE starts over
      } else if (TryAdd() || --retriesLeft_ <= 0) {
        StopRetrying();
      }
      return 0;
    case WM_CLOSE:
      // Sent to every top-level window of a process asked to end (taskkill);
      // the widget's own window decides, this one must outlive the icon.
      return 0;
    case WM_NCDESTROY:
      window_.Release();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace pinewick::win32
