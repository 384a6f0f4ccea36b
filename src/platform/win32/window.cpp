#include "platform/win32/window.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/failure.h"
#include "platform/win32/log_font.h"

namespace pinewick::win32 {

namespace {

constexpr const char* kWindowClass = "PinewickWidget";
// SC_MOVE combined with the caption hit-test code: "move with the mouse".
constexpr WPARAM kSystemMoveCommand = SC_MOVE | HTCAPTION;
// GetKeyState's high bit: the key or button is down.
constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);
// The window's own id as the tool id (TTF_IDISHWND).
constexpr UINT kTooltipFlags = TTF_SUBCLASS | TTF_IDISHWND;

int ShowCommandOf(platform::WindowState state) {
  switch (state) {
    case platform::WindowState::kMinimized: return SW_SHOWMINIMIZED;
    case platform::WindowState::kMaximized: return SW_SHOWMAXIMIZED;
    case platform::WindowState::kNormal: break;
  }
  return SW_SHOWNORMAL;
}

platform::Point PointOf(const POINT& point) { return {point.x, point.y}; }
POINT PointOf(const platform::Point& point) { return {point.x, point.y}; }
platform::Rect RectOf(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
RECT RectOf(const platform::Rect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

void InitTooltipControls() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_WIN95_CLASSES;
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

long long Area(const platform::Rect& r) {
  return static_cast<long long>(r.right - r.left) * static_cast<long long>(r.bottom - r.top);
}

platform::Rect Union(const platform::Rect& a, const platform::Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// GetDpiForWindow (Windows 10, version 1607 on), looked up so that older
// systems still start.
using DpiForWindow = UINT(WINAPI*)(HWND);

DpiForWindow LookUpDpiForWindow() {
  static const DpiForWindow function = [] {
    const HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<DpiForWindow>(reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")))
                  : nullptr;
  }();
  return function;
}

}  // namespace

std::vector<platform::Rect> GroupChanges(std::span<const platform::Rect> changed) {
  std::vector<platform::Rect> groups(changed.begin(), changed.end());
  // Joins the two groups whose joining adds the fewest pixels, while that is
  // cheaper than an update of its own.
  for (;;) {
    long long best = kUpdateCostInPixels + 1;
    std::size_t bestI = 0, bestJ = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      for (std::size_t j = i + 1; j < groups.size(); ++j) {
        const long long added = Area(Union(groups[i], groups[j])) - Area(groups[i]) - Area(groups[j]);
        if (added < best) {
          best = added;
          bestI = i;
          bestJ = j;
        }
      }
    }
    if (best > kUpdateCostInPixels) return groups;
    groups[bestI] = Union(groups[bestI], groups[bestJ]);
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(bestJ));
  }
}

Win32LayeredWindow::~Win32LayeredWindow() { Destroy(); }

void Win32LayeredWindow::Create(const platform::WindowDesc& desc, platform::WindowEvents* events) {
  Destroy();
  minSize_ = {desc.minWidth, desc.minHeight};
  NativeWindowDesc native;
  native.className = kWindowClass;
  native.caption = desc.caption.c_str();
  native.style = WS_POPUP;
  native.x = desc.bounds.left;
  native.y = desc.bounds.top;
  native.width = desc.bounds.right - desc.bounds.left;
  native.height = desc.bounds.bottom - desc.bounds.top;
  native.parent = owner_;
  window_ = CreateNativeWindow(native, this);
  events_ = events;
}

void Win32LayeredWindow::Destroy() {
  events_ = nullptr;
  pendingState_.reset();
  // The tooltip is owned by the window and would otherwise go with it behind its owner's back.
  tooltip_.Reset();
  DestroyNativeWindow(window_);
  picture_.Release();
}

platform::Outcome Win32LayeredWindow::MakeLayered() {
  const LONG style = GetWindowLongA(window_.Get(), GWL_EXSTYLE);
  // 0 is also the answer when the previous style was 0; only the error code tells.
  SetLastError(0);
  if (SetWindowLongA(window_.Get(), GWL_EXSTYLE, style | WS_EX_LAYERED) == 0 && GetLastError() != 0) {
    return SystemFailure(GetLastError());
  }
  return std::nullopt;
}

void Win32LayeredWindow::SetOwnerToDesktop() {
  SetWindowLongPtrA(window_.Get(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(GetDesktopWindow()));
}

void Win32LayeredWindow::SetTopmost(bool topmost) {
  SetWindowPos(window_.Get(), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void Win32LayeredWindow::SetVisible(bool visible) {
  if (!visible) {
    ShowWindow(window_.Get(), SW_HIDE);
    return;
  }
  const platform::WindowState state = pendingState_.value_or(platform::WindowState::kNormal);
  pendingState_.reset();
  ShowWindow(window_.Get(), ShowCommandOf(state));
}

bool Win32LayeredWindow::Visible() { return window_ && IsWindowVisible(window_.Get()) != FALSE; }

void Win32LayeredWindow::SetForeground() { SetForegroundWindow(window_.Get()); }

void Win32LayeredWindow::BeginSystemMove() {
  ReleaseCapture();
  // With no button held Windows' move ends at once, but some hosts (Wine
  // without a window manager) would wait in their move loop for a click.
  if ((GetKeyState(VK_LBUTTON) & kKeyDown) == 0) return;
  SendMessageA(window_.Get(), WM_SYSCOMMAND, kSystemMoveCommand, 0);
}

platform::Placement Win32LayeredWindow::GetPlacement() {
  WINDOWPLACEMENT native{};
  native.length = sizeof(native);
  if (!GetWindowPlacement(window_.Get(), &native)) return {};
  return {PointOf(native.ptMinPosition), PointOf(native.ptMaxPosition), RectOf(native.rcNormalPosition)};
}

void Win32LayeredWindow::SetPlacement(const platform::Placement& placement) {
  WINDOWPLACEMENT native{};
  native.length = sizeof(native);
  if (!GetWindowPlacement(window_.Get(), &native)) return;
  // The system's own show command for the state the window is in; a hidden
  // window must stay hidden.
  if (!Visible()) native.showCmd = SW_HIDE;
  native.flags = 0;
  native.ptMinPosition = PointOf(placement.minPosition);
  native.ptMaxPosition = PointOf(placement.maxPosition);
  native.rcNormalPosition = RectOf(placement.normalPosition);
  SetWindowPlacement(window_.Get(), &native);
  // The system pulls a rectangle that lies wholly off the screens onto one,
  // by the window's size of the moment; whether and where the widget moves
  // is the program's decision, made from the place as stored.
  const platform::Rect& wanted = placement.normalPosition;
  if (!IsIconic(window_.Get()) && !IsZoomed(window_.Get())) {
    const platform::Rect now = Bounds();
    if (now.left != wanted.left || now.top != wanted.top) {
      SetWindowPos(window_.Get(), nullptr, wanted.left, wanted.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    }
  }
}

platform::WindowState Win32LayeredWindow::State() {
  if (pendingState_ && !Visible()) return *pendingState_;
  if (IsIconic(window_.Get())) return platform::WindowState::kMinimized;
  if (IsZoomed(window_.Get())) return platform::WindowState::kMaximized;
  return platform::WindowState::kNormal;
}

void Win32LayeredWindow::SetState(platform::WindowState state) {
  if (!Visible()) {
    pendingState_ = state;
    return;
  }
  const bool already = (state == platform::WindowState::kMinimized && IsIconic(window_.Get())) ||
                       (state == platform::WindowState::kMaximized && IsZoomed(window_.Get())) ||
                       (state == platform::WindowState::kNormal && !IsIconic(window_.Get()) &&
                        !IsZoomed(window_.Get()));
  if (!already) ShowWindow(window_.Get(), ShowCommandOf(state));
}

platform::Rect Win32LayeredWindow::Bounds() {
  RECT rect{};
  GetWindowRect(window_.Get(), &rect);
  return RectOf(rect);
}

int Win32LayeredWindow::PixelsPerInch() {
  if (const DpiForWindow dpiForWindow = LookUpDpiForWindow(); dpiForWindow != nullptr && window_) {
    if (const UINT dpi = dpiForWindow(window_.Get()); dpi > 0) return static_cast<int>(dpi);
  }
  return ScreenPixelsPerInch();
}

void Win32LayeredWindow::MakeTooltip() {
  InitTooltipControls();
  tooltip_.Reset(CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.Get(), nullptr,
                                 ProgramInstance(), nullptr));
  if (!tooltip_) return;
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = kTooltipFlags;
  tool.hwnd = window_.Get();
  tool.uId = reinterpret_cast<UINT_PTR>(window_.Get());
  tool.lpszText = const_cast<char*>("");
  if (!SendMessageA(tooltip_.Get(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) tooltip_.Reset();
}

void Win32LayeredWindow::SetHint(const std::string& hint) {
  if (!window_) return;
  if (!tooltip_) MakeTooltip();
  if (!tooltip_) return;
  TOOLINFOA tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = window_.Get();
  tool.uId = reinterpret_cast<UINT_PTR>(window_.Get());
  tool.lpszText = const_cast<char*>(hint.c_str());
  SendMessageA(tooltip_.Get(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

platform::Outcome Win32LayeredWindow::Present(const Surface& picture, platform::Point topLeft) {
  // Systems differ in which check fails first for a window that is not there.
  if (!window_) return SystemFailure(ERROR_INVALID_WINDOW_HANDLE);
  if (!picture_.Fit(picture.Width(), picture.Height())) return LastFailure(ERROR_INVALID_PARAMETER);
  picture_.Copy(picture, {0, 0, picture.Width(), picture.Height()});
  // Where the window already stands and as large as it is, the system is
  // told neither: it may then skip moving and resizing it.
  RECT current{};
  GetWindowRect(window_.Get(), &current);
  POINT destination = PointOf(topLeft);
  SIZE size{picture.Width(), picture.Height()};
  const bool moved = current.left != destination.x || current.top != destination.y;
  const bool resized = current.right - current.left != size.cx || current.bottom - current.top != size.cy;
  return Update(moved ? &destination : nullptr, resized ? &size : nullptr, nullptr);
}

platform::Outcome Win32LayeredWindow::PresentChanged(const Surface& picture, std::span<const platform::Rect> changed) {
  if (!window_) return SystemFailure(ERROR_INVALID_WINDOW_HANDLE);
  if (!picture_.Fits(picture.Width(), picture.Height())) return SystemFailure(ERROR_INVALID_PARAMETER);
  for (const platform::Rect& rect : changed) picture_.Copy(picture, rect);
  for (const platform::Rect& rect : GroupChanges(changed)) {
    const RECT dirty = RectOf(rect);
    if (auto failure = Update(nullptr, nullptr, &dirty)) return failure;
  }
  return std::nullopt;
}

platform::Outcome Win32LayeredWindow::Update(POINT* destination, SIZE* size, const RECT* dirty) {
  POINT source{0, 0};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UPDATELAYEREDWINDOWINFO info{};
  info.cbSize = sizeof(info);
  info.pptDst = destination;
  info.psize = size;
  info.hdcSrc = picture_.Dc();
  info.pptSrc = &source;
  info.pblend = &blend;
  info.dwFlags = ULW_ALPHA;
  info.prcDirty = dirty;
  if (!UpdateLayeredWindowIndirect(window_.Get(), &info)) return LastFailure(ERROR_INVALID_PARAMETER);
  return std::nullopt;
}

LRESULT Win32LayeredWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && events_ != nullptr) events_->WindowActivated();
      break;
    case WM_MOUSEMOVE:
      if (events_ != nullptr) events_->WindowMouseMoved();
      break;
    case WM_CONTEXTMENU: {
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      // From the keyboard the system gives (-1, -1).
      if (at.x == -1 && at.y == -1) GetCursorPos(&at);
      if (events_ != nullptr) events_->WindowContextMenu(PointOf(at));
      return 0;
    }
    case WM_CLOSE:
      // Closing is the program's decision; the default would destroy the window.
      if (events_ != nullptr) events_->WindowCloseRequested();
      return 0;
    case WM_ENDSESSION:
      // The session ends and the process with it once this returns: close now,
      // which saves the settings.
      if (wParam != FALSE && events_ != nullptr) events_->WindowCloseRequested();
      return 0;
    case WM_ENTERMENULOOP:
    case WM_EXITMENULOOP:
      // A hint that falls due while the context menu is open would cover it.
      if (tooltip_) SendMessageA(tooltip_.Get(), TTM_ACTIVATE, message == WM_EXITMENULOOP, 0);
      break;
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      if (events_ != nullptr) events_->WindowDpiChanged(HIWORD(wParam), RectOf(suggested));
      return 0;
    }
    case WM_DISPLAYCHANGE:
      if (events_ != nullptr) events_->WindowDisplaysChanged();
      break;
    case WM_SETTINGCHANGE:
      if (wParam == SPI_SETWORKAREA && events_ != nullptr) events_->WindowDisplaysChanged();
      break;
    case WM_ENTERSIZEMOVE:
      moveStart_ = Bounds();
      break;
    case WM_EXITSIZEMOVE:
      // A click without a drag also ends the move loop.
      if (events_ != nullptr && Bounds() != moveStart_) events_->WindowMovedByUser();
      break;
    case WM_GETMINMAXINFO: {
      const LRESULT result = DefWindowProcA(window, message, wParam, lParam);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      if (minSize_.x > 0) limits->ptMinTrackSize.x = minSize_.x;
      if (minSize_.y > 0) limits->ptMinTrackSize.y = minSize_.y;
      return result;
    }
    case WM_NCDESTROY:
      // Destroyed from outside (with its owner): the handle is no longer ours.
      tooltip_.Release();
      window_.Release();
      events_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace pinewick::win32
