/*
 * Stands in for a real window by keeping its state in fields: calls from the program update them
 * and are counted or listed, while scripted user actions travel the other way, to the events
 * object given to Create. Present replaces the shown picture and PresentChanged patches it, and
 * both end in KeepFrame, which adds the result to the frames. Creation, placement, presenting and
 * dragging all write the same bounds. Create has to come before a scripted event, because
 * LiveEvents throws without it.
 */
#include "support/window.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace pinewick::testing {

void TestLayeredWindow::Create(const platform::WindowDesc& desc, platform::WindowEvents* events) {
  desc_ = desc;
  events_ = events;
  exists_ = true;
  ++createCount_;
  bounds_ = desc.bounds;
  visible_ = false;
}

void TestLayeredWindow::Destroy() {
  // events_ keeps its value, so it is exists_ that makes LiveEvents refuse from here on.
  exists_ = false;
  visible_ = false;
  ++destroyCount_;
}

platform::Outcome TestLayeredWindow::MakeLayered() {
  ++makeLayeredCount_;
  // The attempt is already counted, so MakeLayeredCount includes failed ones.
  if (layeredFailure_) return layeredFailure_;
  layered_ = true;
  return std::nullopt;
}

void TestLayeredWindow::SetTopmost(bool topmost) {
  topmost_ = topmost;
  topmostCalls_.push_back(topmost);
}

void TestLayeredWindow::SetVisible(bool visible) {
  visible_ = visible;
  visibleCalls_.push_back(visible);
}

void TestLayeredWindow::SetForeground() {
  ++foregroundCount_;
  // A window that is gone cannot be activated; the call then does nothing.
  if (exists_ && events_ != nullptr) events_->WindowActivated();
}

platform::Placement TestLayeredWindow::GetPlacement() {
  platform::Placement placement = placement_;
  // Present and DragTo move only bounds_, so the rectangle in placement_ can be out of date.
  placement.normalPosition = bounds_;
  return placement;
}

void TestLayeredWindow::SetPlacement(const platform::Placement& placement) {
  placementCalls_.push_back(placement);
  placement_ = placement;
  bounds_ = placement.normalPosition;
}

void TestLayeredWindow::SetState(platform::WindowState state) {
  state_ = state;
  stateCalls_.push_back(state);
}

platform::Outcome TestLayeredWindow::Present(const Surface& picture, platform::Point topLeft) {
  if (presentFailure_) {
    ++failedPresentCount_;
    return presentFailure_;
  }
  shown_ = picture;
  bounds_ = {topLeft.x, topLeft.y, topLeft.x + picture.Width(), topLeft.y + picture.Height()};
  KeepFrame({});
  return std::nullopt;
}

platform::Outcome TestLayeredWindow::PresentChanged(const Surface& picture, std::span<const platform::Rect> changed) {
  // Checked ahead of the injected failure, so a wrong call throws even while presents are set to
  // fail.
  if (shown_.Empty() || picture.Width() != shown_.Width() || picture.Height() != shown_.Height()) {
    throw std::logic_error("TestLayeredWindow::PresentChanged: the picture is not the size of the one shown");
  }
  // The rectangles are all checked before the first copy, so a throw leaves shown_ as it was.
  // Right and bottom are exclusive and may equal the width and height.
  for (const platform::Rect& r : changed) {
    if (r.left < 0 || r.top < 0 || r.right > picture.Width() || r.bottom > picture.Height() || r.left >= r.right ||
        r.top >= r.bottom) {
      throw std::logic_error("TestLayeredWindow::PresentChanged: an empty rectangle or one outside the picture");
    }
  }
  if (presentFailure_) {
    ++failedPresentCount_;
    return presentFailure_;
  }
  for (const platform::Rect& r : changed) {
    const auto bytes = static_cast<std::size_t>(r.right - r.left) * kBytesPerPixel;
    for (int y = r.top; y < r.bottom; ++y) std::memcpy(shown_.PixelAt(r.left, y), picture.PixelAt(r.left, y), bytes);
  }
  KeepFrame({changed.begin(), changed.end()});
  return std::nullopt;
}

void TestLayeredWindow::KeepFrame(std::vector<platform::Rect> changed) {
  // shown_ is copied, not moved, because the next PresentChanged patches it in place.
  frames_.push_back({shown_, {bounds_.left, bounds_.top}, std::move(changed)});
  ++frameCount_;
  // With keepFrames_ at 2, the third frame pushes out the first while frameCount_ reads 3.
  if (keepFrames_ != 0 && frames_.size() > keepFrames_) frames_.pop_front();
}

void TestLayeredWindow::KeepNewestFrames(std::size_t count) {
  keepFrames_ = count;
  while (keepFrames_ != 0 && frames_.size() > keepFrames_) frames_.pop_front();
}

void TestLayeredWindow::DragTo(platform::Point topLeft) {
  platform::WindowEvents& events = LiveEvents("DragTo");
  // The old edges give the size: {100, 200, 496, 553} dragged to (10, 20) becomes {10, 20, 406,
  // 373}.
  bounds_ = {topLeft.x, topLeft.y, topLeft.x + bounds_.right - bounds_.left, topLeft.y + bounds_.bottom - bounds_.top};
  events.WindowMovedByUser();
}

void TestLayeredWindow::ChangeDpi(int pixelsPerInch, const platform::Rect& suggested) {
  platform::WindowEvents& events = LiveEvents("ChangeDpi");
  // Stored before the event, so a handler that asks for PixelsPerInch gets the new density.
  // bounds_ stays put; taking up the suggested rectangle is left to the handler.
  pixelsPerInch_ = pixelsPerInch;
  events.WindowDpiChanged(pixelsPerInch, suggested);
}

void TestLayeredWindow::DisplaysChanged() { LiveEvents("DisplaysChanged").WindowDisplaysChanged(); }

void TestLayeredWindow::MouseMove() { LiveEvents("MouseMove").WindowMouseMoved(); }
void TestLayeredWindow::Activate() { LiveEvents("Activate").WindowActivated(); }
void TestLayeredWindow::ContextMenu(platform::Point screen) { LiveEvents("ContextMenu").WindowContextMenu(screen); }
void TestLayeredWindow::RequestClose() { LiveEvents("RequestClose").WindowCloseRequested(); }

const PresentedFrame& TestLayeredWindow::LastFrame() const {
  if (frames_.empty()) throw std::logic_error("TestLayeredWindow::LastFrame: nothing has been presented");
  return frames_.back();
}

platform::WindowEvents& TestLayeredWindow::LiveEvents(const char* what) const {
  if (!exists_ || events_ == nullptr) {
    throw std::logic_error(std::string("TestLayeredWindow::") + what + ": the window does not exist or has no events");
  }
  return *events_;
}

}  // namespace pinewick::testing
