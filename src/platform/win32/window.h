#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window.h"
#include "platform/win32/handles.h"
#include "platform/win32/layered_picture.h"
#include "platform/win32/native_window.h"

namespace pinewick::win32 {

// Every update of a layered window costs Wine about as much as blending this
// many pixels more (measured: about 1.2 ms an update, 0.13 us a pixel), so
// changed rectangles are sent in groups where that is cheaper.
inline constexpr long long kUpdateCostInPixels = 10'000;

// The rectangles in as few updates as pays: two are joined into their
// bounding box while that adds fewer than kUpdateCostInPixels pixels.
std::vector<platform::Rect> GroupChanges(std::span<const platform::Rect> changed);

// The widget's borderless window, shown through UpdateLayeredWindow.
class Win32LayeredWindow final : public platform::LayeredWindow, private MessageTarget {
 public:
  // `owner` keeps the window off the task bar until SetOwnerToDesktop.
  explicit Win32LayeredWindow(HWND owner = nullptr) : owner_(owner) {}
  ~Win32LayeredWindow() override;
  Win32LayeredWindow(const Win32LayeredWindow&) = delete;
  Win32LayeredWindow& operator=(const Win32LayeredWindow&) = delete;

  void Create(const platform::WindowDesc& desc, platform::WindowEvents* events) override;
  void Destroy() override;
  platform::Outcome MakeLayered() override;
  void SetOwnerToDesktop() override;
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  bool Visible() override;
  void SetForeground() override;
  void BeginSystemMove() override;
  platform::Placement GetPlacement() override;
  void SetPlacement(const platform::Placement& placement) override;
  platform::WindowState State() override;
  void SetState(platform::WindowState state) override;
  platform::Rect Bounds() override;
  // GetDpiForWindow where the system has it, the screen's otherwise.
  int PixelsPerInch() override;
  void SetHint(const std::string& hint) override;
  platform::Outcome Present(const Surface& picture, platform::Point topLeft) override;
  platform::Outcome PresentChanged(const Surface& picture, std::span<const platform::Rect> changed) override;

  HWND Handle() const { return window_.Get(); }
  HWND Tooltip() const { return tooltip_.Get(); }

 private:
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  void MakeTooltip();
  // UpdateLayeredWindowIndirect from the kept picture; null parts stay as they are.
  platform::Outcome Update(POINT* destination, SIZE* size, const RECT* dirty);

  HWND owner_;
  UniqueWindow window_;
  UniqueWindow tooltip_;
  platform::WindowEvents* events_ = nullptr;
  POINT minSize_{};
  // A state asked for while hidden; the system has no hidden minimized window.
  std::optional<platform::WindowState> pendingState_;
  LayeredPicture picture_;
  platform::Rect moveStart_;
};

}  // namespace pinewick::win32
