#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "imaging/surface.h"
#include "platform/failure.h"
#include "platform/geometry.h"

namespace pinewick::platform {

// Show commands and placement as the window system keeps them.
inline constexpr int kShowHide = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

struct Placement {
  std::uint32_t flags = 0;
  int showCmd = kShowHide;
  Point minPosition;
  Point maxPosition;
  Rect normalPosition;
  friend bool operator==(const Placement&, const Placement&) = default;
};

enum class WindowState { kNormal, kMinimized, kMaximized };

// What the window system tells the main window.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void WindowActivated() = 0;
  virtual void WindowMouseMoved() = 0;
  virtual void WindowContextMenu(Point screen) = 0;
  // The system asks the window to close (Alt+F4, the task manager, shutdown).
  virtual void WindowCloseRequested() = 0;
};

// How the main window is made: borderless, no task-bar button, hidden.
struct WindowDesc {
  std::string caption;
  Rect bounds;  // screen coordinates
  int minWidth = 0;
  int minHeight = 0;
};

// The widget's borderless layered window.
class LayeredWindow {
 public:
  virtual ~LayeredWindow() = default;

  // Makes the native window, hidden; events go to `events` from then on.
  virtual void Create(const WindowDesc& desc, WindowEvents* events) = 0;
  virtual void Destroy() = 0;

  // The extended style bits; setting reports failure as the system does.
  virtual std::uint32_t ExStyle() = 0;
  virtual std::optional<SystemError> SetExStyle(std::uint32_t style) = 0;
  virtual void SetOwnerToDesktop() = 0;
  virtual void SetTopmost(bool topmost) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() = 0;
  virtual void SetForeground() = 0;
  // Lets the system move the window with the mouse while the left button is down.
  virtual void BeginSystemMove() = 0;
  virtual Placement GetPlacement() = 0;
  virtual void SetPlacement(const Placement& placement) = 0;
  virtual void SetState(WindowState state) = 0;
  virtual Rect Bounds() = 0;  // screen coordinates
  virtual void SetHint(const std::string& hint) = 0;
  // The whole picture of the window, premultiplied; also sets its size.
  virtual std::optional<SystemError> Present(const Surface& picture, Point topLeft) = 0;
};

// The application's own hidden top-level window (the task-bar button's owner).
class ApplicationWindow {
 public:
  virtual ~ApplicationWindow() = default;
  virtual void Hide() = 0;
  virtual std::uint32_t ExStyle() = 0;
  virtual void SetExStyle(std::uint32_t style) = 0;
  virtual bool Minimized() = 0;
  virtual void PostMinimize() = 0;
};

inline constexpr std::uint32_t kExStyleToolWindow = 0x00000080;
inline constexpr std::uint32_t kExStyleLayered = 0x00080000;

}  // namespace pinewick::platform
