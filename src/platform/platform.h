#pragma once

// The one interface between the program and the operating system. Every
// service the ui and app layers use is named here; backends (Win32, the test
// platform) translate it and nothing above this line sees a backend header.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/surface.h"
#include "platform/locale.h"
#include "platform/single_instance.h"
#include "platform/text.h"

namespace pinewick::platform {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A failed system call: the code the system gave for it.
struct SystemError {
  std::uint32_t code = 0;
  friend bool operator==(const SystemError&, const SystemError&) = default;
};

// ---------------------------------------------------------------- windows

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

// ---------------------------------------------------------------- event loop and timers

using TimerId = int;

class EventLoop {
 public:
  virtual ~EventLoop() = default;
  // Dispatches messages until Quit() has been called.
  virtual void Run() = 0;
  virtual void Quit() = 0;
  // Ticks arrive through the loop (nested loops of modal boxes included).
  // Never returns 0; a timer may be stopped from inside its own tick.
  virtual TimerId StartTimer(int intervalMs, std::function<void()> onTick) = 0;
  virtual void StopTimer(TimerId id) = 0;
};

// ---------------------------------------------------------------- tray icon and menus

class TrayEvents {
 public:
  virtual ~TrayEvents() = default;
  virtual void TrayLeftClick() = 0;  // press and release
  virtual void TrayRightClick(Point cursor) = 0;
  virtual void TrayDoubleClick() = 0;
  virtual void TrayMiddleClick() = 0;
};

class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // The program icon with this tooltip; false when the shell did not take it.
  // A backend may hand the icon over later, from the event loop.
  virtual bool Add(const std::string& hint, TrayEvents* events) = 0;
  virtual void Remove() = 0;
  // Makes the icon's message window the foreground one before a menu opens.
  virtual void ForegroundForMenu() = 0;
};

// A popup menu as shown: captions carry their "&" access keys already.
struct NativeMenuItem {
  int command = 0;  // 0 for separators and submenus
  std::string caption;
  bool separator = false;
  bool checked = false;
  bool radio = false;
  bool isDefault = false;
  bool enabled = true;
  std::vector<NativeMenuItem> children;
};

class Menus {
 public:
  virtual ~Menus() = default;
  // Shows the menu modally at `at`; returns the chosen command, or 0.
  virtual int TrackPopup(const std::vector<NativeMenuItem>& items, Point at) = 0;
  virtual Point CursorPosition() = 0;
};

// ---------------------------------------------------------------- registry

enum class RegType { kNone, kString, kExpandString, kDword, kBinary, kOther };

struct RegValue {
  RegType type = RegType::kNone;
  std::vector<std::uint8_t> data;  // raw bytes as stored; strings without their terminator
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

using RegKey = int;  // 0 is no key

class Registry {
 public:
  virtual ~Registry() = default;
  // Keys under the current user's root; paths with "\" between the parts.
  virtual RegKey OpenKey(const std::string& path, bool create, bool writable) = 0;
  virtual RegKey OpenSubKey(RegKey parent, const std::string& name, bool create, bool writable) = 0;
  virtual void CloseKey(RegKey key) = 0;
  virtual std::optional<RegValue> ReadValue(RegKey key, const std::string& name) = 0;
  virtual bool WriteValue(RegKey key, const std::string& name, const RegValue& value) = 0;
  virtual bool DeleteValue(RegKey key, const std::string& name) = 0;
};

// ---------------------------------------------------------------- sound device

using MciError = std::uint32_t;  // 0 is success
using MciDevice = std::uint32_t;  // 0 is no device

enum class MciStatusItem { kLength, kPosition, kVolume };

class SoundDevice {
 public:
  virtual ~SoundDevice() = default;
  // Opens the file, the device chosen by its extension; positions in ms.
  virtual MciError Open(const std::string& element, MciDevice& device) = 0;
  virtual MciError Close(MciDevice device) = 0;
  virtual MciError Play(MciDevice device) = 0;  // notify, no wait
  virtual MciError Stop(MciDevice device) = 0;
  virtual MciError SeekToStart(MciDevice device) = 0;
  virtual MciError Status(MciDevice device, MciStatusItem item, std::uint32_t& value) = 0;
  virtual MciError SetVolume(MciDevice device, std::uint32_t volume) = 0;
  virtual MciError QueryCapabilities(MciDevice device) = 0;
  virtual std::optional<std::string> ErrorText(MciError error) = 0;
};

// ---------------------------------------------------------------- shell, files, system

class Shell {
 public:
  virtual ~Shell() = default;
  // "open" with no owner, parameters or folder, shown maximised; result ignored.
  virtual void Open(const std::string& address) = 0;
};

struct FileEntry {
  std::string name;  // with extension, no folder
  bool directory = false;
  bool hidden = false;
  bool system = false;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual std::string ExecutablePath() = 0;
  // A file, not a folder, is at `path`.
  virtual bool Exists(const std::string& path) = 0;
  // Entries of `folder` whose extension matches `extension` (".png") in any case,
  // in the file system's order; a missing folder lists nothing.
  virtual std::vector<FileEntry> List(const std::string& folder, const std::string& extension) = 0;
  // The whole file; nullopt when it cannot be opened or read.
  virtual std::optional<std::vector<std::uint8_t>> Read(const std::string& path) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Local wall-clock time as a date-time value (days since 1899-12-30).
  virtual double Now() = 0;
  // A value that differs between runs, for seeding.
  virtual std::uint32_t Seed() = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual int PixelsPerInch() = 0;
};

enum class BoxIcon { kNone, kStop };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Modal, one "OK" button; timers and clicks go on in its nested loop.
  virtual void ShowMessage(const std::string& caption, const std::string& text, BoxIcon icon) = 0;
  // Modal font chooser with colour, underline and strike-out; false when cancelled.
  virtual bool PickFont(Font& font) = 0;
  // The system message table's text for an error code.
  virtual std::string SystemErrorText(std::uint32_t code) = 0;
};

// Everything together; a backend owns the services and hands out this table.
struct Platform {
  EventLoop& loop;
  LayeredWindow& window;
  ApplicationWindow& appWindow;
  TrayIcon& tray;
  Menus& menus;
  Registry& registry;
  SoundDevice& sound;
  Shell& shell;
  Files& files;
  Clock& clock;
  Screen& screen;
  LocaleService& locale;
  TextService& text;
  Dialogs& dialogs;
  SingleInstance& instance;
};

}  // namespace pinewick::platform
