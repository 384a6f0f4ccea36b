#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "imaging/surface.h"
#include "platform/window.h"

namespace pinewick::testing {

// One successful present: what the window showed afterwards, where, and
// which rectangles were handed over (none: the whole picture).
struct PresentedFrame {
  Surface picture;
  platform::Point topLeft;
  std::vector<platform::Rect> changed;
};

// The widget's layered window, recording every call. Raising an event on a
// window that was never created (or is destroyed) throws std::logic_error:
// that is a mistake in the test, not something the program could meet.
//
// Placement follows the system: the normal rectangle is the window's bounds,
// and a window never minimized or maximized has those positions at -1, -1.
class TestLayeredWindow : public platform::LayeredWindow {
 public:
  // --- platform::LayeredWindow
  void Create(const platform::WindowDesc& desc, platform::WindowEvents* events) override;
  void Destroy() override;
  platform::Outcome MakeLayered() override;
  void SetOwnerToDesktop() override { ++ownerToDesktopCount_; }
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  bool Visible() override { return visible_; }
  // Activates the window as the system does: WindowActivated follows at once.
  void SetForeground() override;
  void BeginSystemMove() override { ++systemMoveCount_; }
  platform::Placement GetPlacement() override;
  // Takes the positions; bounds follow the normal rectangle.
  void SetPlacement(const platform::Placement& placement) override;
  platform::WindowState State() override { return state_; }
  void SetState(platform::WindowState state) override;
  platform::Rect Bounds() override { return bounds_; }
  int PixelsPerInch() override { return pixelsPerInch_; }
  void SetHint(const std::string& hint) override { hint_ = hint; }
  // Keeps a copy of the picture; the window moves to topLeft and takes the
  // picture's size. With a failure injected nothing changes.
  platform::Outcome Present(const Surface& picture, platform::Point topLeft) override;
  // Copies only the rectangles onto what the window shows, so a rectangle the
  // program forgot leaves stale pixels for a test to find. A picture of
  // another size than the one shown, a rectangle outside it, or nothing shown
  // yet is the program's mistake and throws std::logic_error.
  platform::Outcome PresentChanged(const Surface& picture, std::span<const platform::Rect> changed) override;

  // --- scripting
  // Every MakeLayered fails so until cleared with nullopt.
  void FailMakeLayered(platform::Outcome failure) { layeredFailure_ = std::move(failure); }
  // Every Present fails so until cleared with nullopt.
  void FailPresent(platform::Outcome failure) { presentFailure_ = std::move(failure); }
  // Keeps only the newest `count` frames (FrameCount still counts all); 0 keeps all.
  void KeepNewestFrames(std::size_t count);

  // The window system's messages, delivered to the events given at Create.
  // The user drags the window: its top-left moves, its size stays, and the
  // window hears that the user moved it.
  void DragTo(platform::Point topLeft);
  // The density the window reports from the start; no event.
  void SetPixelsPerInch(int pixelsPerInch) { pixelsPerInch_ = pixelsPerInch; }
  // The window lands on a monitor of another density: the system suggests
  // `suggested` and tells the window.
  void ChangeDpi(int pixelsPerInch, const platform::Rect& suggested);
  void DisplaysChanged();
  void MouseMove();
  void Activate();
  void ContextMenu(platform::Point screen);
  void RequestClose();

  // --- inspection
  int CreateCount() const { return createCount_; }
  int DestroyCount() const { return destroyCount_; }
  bool Exists() const { return exists_; }
  const platform::WindowDesc& Desc() const { return desc_; }
  platform::WindowEvents* Events() const { return events_; }
  bool Layered() const { return layered_; }
  int MakeLayeredCount() const { return makeLayeredCount_; }
  int OwnerToDesktopCount() const { return ownerToDesktopCount_; }
  bool Topmost() const { return topmost_; }
  const std::vector<bool>& TopmostCalls() const { return topmostCalls_; }
  const std::vector<bool>& VisibleCalls() const { return visibleCalls_; }
  int ForegroundCount() const { return foregroundCount_; }
  int SystemMoveCount() const { return systemMoveCount_; }
  const std::vector<platform::Placement>& PlacementCalls() const { return placementCalls_; }
  platform::WindowState State() const { return state_; }
  const std::vector<platform::WindowState>& StateCalls() const { return stateCalls_; }
  const std::string& Hint() const { return hint_; }
  // What the window shows now: the last picture with the changes laid in.
  const Surface& Shown() const { return shown_; }
  // Frames kept, oldest first, and all successful presents ever made.
  const std::deque<PresentedFrame>& Frames() const { return frames_; }
  std::int64_t FrameCount() const { return frameCount_; }
  int FailedPresentCount() const { return failedPresentCount_; }
  // The newest frame; throws std::logic_error when nothing was presented.
  const PresentedFrame& LastFrame() const;

 private:
  platform::WindowEvents& LiveEvents(const char* what) const;
  void KeepFrame(std::vector<platform::Rect> changed);

  platform::WindowDesc desc_;
  platform::WindowEvents* events_ = nullptr;
  bool exists_ = false;
  int createCount_ = 0;
  int destroyCount_ = 0;
  bool layered_ = false;
  platform::Outcome layeredFailure_;
  int makeLayeredCount_ = 0;
  int ownerToDesktopCount_ = 0;
  bool topmost_ = false;
  std::vector<bool> topmostCalls_;
  bool visible_ = false;
  std::vector<bool> visibleCalls_;
  int foregroundCount_ = 0;
  int systemMoveCount_ = 0;
  platform::Placement placement_;
  std::vector<platform::Placement> placementCalls_;
  platform::WindowState state_ = platform::WindowState::kNormal;
  std::vector<platform::WindowState> stateCalls_;
  platform::Rect bounds_;
  int pixelsPerInch_ = 96;
  std::string hint_;
  Surface shown_;
  std::deque<PresentedFrame> frames_;
  std::size_t keepFrames_ = 0;
  std::int64_t frameCount_ = 0;
  platform::Outcome presentFailure_;
  int failedPresentCount_ = 0;
};

// The application's hidden top-level window.
class TestApplicationWindow : public platform::ApplicationWindow {
 public:
  void Hide() override {
    hidden_ = true;
    ++hideCount_;
  }
  void LeaveTaskBar() override { ++leaveTaskBarCount_; }
  bool Minimized() override { return minimized_; }

  void SetMinimized(bool minimized) { minimized_ = minimized; }
  bool Hidden() const { return hidden_; }
  int HideCount() const { return hideCount_; }
  bool OnTaskBar() const { return leaveTaskBarCount_ == 0; }
  int LeaveTaskBarCount() const { return leaveTaskBarCount_; }

 private:
  bool hidden_ = false;
  int hideCount_ = 0;
  int leaveTaskBarCount_ = 0;
  bool minimized_ = false;
};

}  // namespace pinewick::testing
