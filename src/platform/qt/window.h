#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/window.h"

namespace pinewick::qt {

// Whether a compositing manager runs on the X display, so that per-pixel
// alpha reaches the screen. Off X (offscreen, Wayland proper) the toolkit
// blends, and the answer is yes.
bool DisplayComposites();

// The pixels a display without compositing shows for a premultiplied
// picture: pixels of at least a quarter alpha opaque, in their own colour; the
// rest cut away by the window's shape. Blending over black would give every
// soft edge a dark rim, and fully clear pixels a black box; a quarter keeps
// the caption's shadow, which is what makes it read on a light desktop.
struct ShapedPicture {
  QImage pixels;                    // opaque where `inside`
  std::vector<std::uint8_t> inside;  // one byte a pixel, row by row
};
inline constexpr int kShapeAlphaThreshold = 64;
// Fills `shaped` from `picture` inside `rect`; true when the shape changed there.
bool ShapePicture(const QImage& picture, const QRect& rect, ShapedPicture& shaped);
// The shape as bands of rectangles, as QWidget::setMask takes it.
QRegion ShapeRegion(const ShapedPicture& shaped);

// The widget's window: frameless, off the task bar, per-pixel alpha where the
// display composites and cut to the picture's shape where it does not.
// Pixels are device pixels: the program turns off the toolkit's own scaling
// and draws at the screen's density itself.
class QtLayeredWindow final : public platform::LayeredWindow {
 public:
  QtLayeredWindow();
  ~QtLayeredWindow() override;
  QtLayeredWindow(const QtLayeredWindow&) = delete;
  QtLayeredWindow& operator=(const QtLayeredWindow&) = delete;

  void Create(const platform::WindowDesc& desc, platform::WindowEvents* events) override;
  void Destroy() override;
  // Translucency is asked for at Create; nothing is left to do.
  platform::Outcome MakeLayered() override { return std::nullopt; }
  void SetOwnerToDesktop() override {}
  void SetTopmost(bool topmost) override;
  void SetVisible(bool visible) override;
  bool Visible() override;
  void SetForeground() override;
  // The window manager's move (_NET_WM_MOVERESIZE) while the left button is
  // down; where it has none, the window follows the pointer itself.
  void BeginSystemMove() override;
  // X has no minimized or maximized places: -1, -1 for both.
  platform::Placement GetPlacement() override;
  void SetPlacement(const platform::Placement& placement) override;
  platform::WindowState State() override;
  void SetState(platform::WindowState state) override;
  platform::Rect Bounds() override;
  int PixelsPerInch() override;
  void SetHint(const std::string& hint) override;
  // Failures: code 1 when there is no window, 2 for an empty picture or one
  // of another size than the last presented.
  platform::Outcome Present(const Surface& picture, platform::Point topLeft) override;
  platform::Outcome PresentChanged(const Surface& picture, std::span<const platform::Rect> changed) override;

  // The toolkit's window, for tests; null before Create.
  QWidget* Widget();
  // Whether the last picture went out cut to its shape.
  bool Shaped() const { return shaped_; }

 private:
  class Canvas;
  void CopyPixels(const Surface& picture, const QRect& rect);
  void Show(const QRect& rect);

  std::unique_ptr<Canvas> canvas_;
  platform::WindowEvents* events_ = nullptr;
  QImage picture_;  // premultiplied, as presented
  ShapedPicture shapedPicture_;
  bool shaped_ = false;
  platform::WindowState pendingState_ = platform::WindowState::kNormal;
};

}  // namespace pinewick::qt
