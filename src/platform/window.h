#pragma once

#include <span>
#include <string>

#include "imaging/surface.h"
#include "platform/failure.h"
#include "platform/geometry.h"

namespace pinewick::platform {

// Where the window stands, screen coordinates.
struct Placement {
  Point minPosition{-1, -1};  // the minimized window's place; -1, -1 while the system has none
  Point maxPosition{-1, -1};  // the maximized window's place; likewise
  Rect normalPosition;        // the bounds when neither minimized nor maximized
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
  // The window's pixels per inch changed (another monitor, another display
  // scale); `suggested` is the rectangle the system proposes for it.
  virtual void WindowDpiChanged(int pixelsPerInch, const Rect& suggested) = 0;
  // Monitors came or went, or a resolution or work area changed.
  virtual void WindowDisplaysChanged() = 0;
  // The user finished moving the window with the mouse.
  virtual void WindowMovedByUser() = 0;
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
  // Throws pinewick::Error when the system cannot make it. No other call of
  // this class throws.
  virtual void Create(const WindowDesc& desc, WindowEvents* events) = 0;
  virtual void Destroy() = 0;

  // Per-pixel transparency from here on, as Present needs it.
  virtual Outcome MakeLayered() = 0;
  virtual void SetOwnerToDesktop() = 0;
  virtual void SetTopmost(bool topmost) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool Visible() = 0;
  virtual void SetForeground() = 0;
  // Lets the system move the window with the mouse while the left button is down.
  virtual void BeginSystemMove() = 0;
  virtual Placement GetPlacement() = 0;
  // Moves the window; whether it is shown, and in which state, stays as it is.
  virtual void SetPlacement(const Placement& placement) = 0;
  // A hidden window reports, and takes, the state it will show in.
  virtual WindowState State() = 0;
  virtual void SetState(WindowState state) = 0;
  virtual Rect Bounds() = 0;  // screen coordinates
  // The pixels per inch of the monitor the window is on (96 is 100%).
  virtual int PixelsPerInch() = 0;
  virtual void SetHint(const std::string& hint) = 0;
  // The whole picture of the window, premultiplied; also sets its size.
  virtual Outcome Present(const Surface& picture, Point topLeft) = 0;
  // Only the `changed` rectangles (picture coordinates) of a picture of the
  // size last presented, where the window stands; the rest of the window keeps
  // what it shows. Cheaper than Present when little changed.
  virtual Outcome PresentChanged(const Surface& picture, std::span<const Rect> changed) = 0;
};

// The application's own hidden top-level window (the task-bar button's owner).
// No call throws.
class ApplicationWindow {
 public:
  virtual ~ApplicationWindow() = default;
  virtual void Hide() = 0;
  // Takes the program's button off the task bar and out of the window switcher.
  virtual void LeaveTaskBar() = 0;
  // The user minimized the program from the task bar.
  virtual bool Minimized() = 0;
};

}  // namespace pinewick::platform
