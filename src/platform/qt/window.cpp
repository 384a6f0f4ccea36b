/*
 * Shows a picture with alpha in a frameless Qt window and reports input, moves and display changes
 * to a WindowEvents receiver. Present copies a whole surface into picture_ and places the window;
 * PresentChanged then updates parts of a picture of the same size. Where the display does not
 * composite, ShapePicture makes a copy whose pixels are either opaque or absent, ShapeRegion turns
 * it into the window's mask, and the canvas paints that copy instead. Create has to come before
 * the rest takes effect, and Destroy drops the canvas, the receiver and both pictures.
 */
#include "platform/qt/window.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstring>

#include "platform/qt/x11.h"

namespace pinewick::qt {

namespace {

constexpr std::uint32_t kNoWindow = 1;
constexpr std::uint32_t kBadPicture = 2;
constexpr int kMoveWatchMs = 30;

platform::Failure WindowFailure(std::uint32_t code) {
  return {code, code == kNoWindow ? "The widget's window does not exist" : "The picture does not fit the window"};
}

// QRect's right and bottom are the last pixels inside, while platform::Rect's lie just past them.
// A rectangle at 10, 20 sized 30 by 40 becomes 10, 20, 40, 60, and QRectOf turns it back.
platform::Rect RectOf(const QRect& rect) { return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }
QRect QRectOf(const platform::Rect& rect) { return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

int DotsOf(const QScreen* screen) {
  return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

}  // namespace

// No answer counts as compositing, so the window then keeps its alpha and gets no mask.
bool DisplayComposites() { return X11CompositorRunning().value_or(true); }

// Reduces alpha to in or out within rect, reading premultiplied pixels, and tells whether any
// pixel switched sides, which is when the mask has to be rebuilt. A change of size makes new
// buffers, and pixels outside rect are then not filled in, so the first call at a new size must
// cover the whole picture, as Present's does.
bool ShapePicture(const QImage& picture, const QRect& rect, ShapedPicture& shaped) {
  const int width = picture.width();
  if (shaped.pixels.size() != picture.size()) {
    shaped.pixels = QImage(picture.size(), QImage::Format_ARGB32_Premultiplied);
    shaped.inside.assign(static_cast<std::size_t>(width) * picture.height(), 0);
  }
  bool changed = false;
  const QRect area = rect.intersected(picture.rect());
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(shaped.pixels.scanLine(y));
    std::uint8_t* inside = shaped.inside.data() + static_cast<std::size_t>(y) * width;
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb pixel = from[x];
      const int alpha = qAlpha(pixel);
      // The colours below are divided by alpha only when the pixel is in, so the threshold must
      // stay above 0. For a pixel that is in with alpha 128, a red of 64 becomes (64 * 255 + 64) /
      // 128 = 128, and qRgb makes it opaque.
      const std::uint8_t in = alpha >= kShapeAlphaThreshold ? 1 : 0;
      // Compared before the flag is overwritten on the next line, or no change would be seen.
      changed = changed || inside[x] != in;
      inside[x] = in;
      // Rounded back from premultiplied, so an opaque pixel keeps its colour exactly.
      to[x] = in != 0 ? qRgb((qRed(pixel) * 255 + alpha / 2) / alpha, (qGreen(pixel) * 255 + alpha / 2) / alpha,
                             (qBlue(pixel) * 255 + alpha / 2) / alpha)
                      : 0;
    }
  }
  return changed;
}

// Collects each unbroken run of inside pixels as a rectangle one pixel high. Flags 0 1 1 0 1 in
// row 3 give a run at x 1 of width 2 and one at x 4 of width 1. Scanning by row and then from left
// to right gives the sorted, non-overlapping order that setRects requires.
QRegion ShapeRegion(const ShapedPicture& shaped) {
  std::vector<QRect> runs;
  const int width = shaped.pixels.width();
  for (int y = 0; y < shaped.pixels.height(); ++y) {
    const std::uint8_t* row = shaped.inside.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && row[x] != 0) ++x;
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  // Rows of runs are already the bands the region keeps, so they go in whole.
  if (!runs.empty()) region.setRects(runs.data(), static_cast<int>(runs.size()));
  return region;
}

class QtLayeredWindow::Canvas final : public QWidget {
 public:
  explicit Canvas(QtLayeredWindow& owner) : owner_(owner) {}

  // Used after the window manager has taken over a move: the button is polled until it is up, and
  // that counts as the end of the move. The timer is made once and belongs to the canvas, so it
  // goes with it.
  void StartMoveWatch() {
    if (!moveWatch_) {
      moveWatch_ = new QTimer(this);
      connect(moveWatch_, &QTimer::timeout, this, [this] {
        // If the button's state cannot be told, it counts as released, so the watch ends instead
        // of running on.
        if (X11LeftButtonDown().value_or(false)) return;
        // Stopped before the event, so Moving() is already false when the receiver runs.
        moveWatch_->stop();
        if (owner_.events_ != nullptr) owner_.events_->WindowMovedByUser();
      });
    }
    moveWatch_->start(kMoveWatchMs);
  }
  bool Moving() const { return dragging_ || (moveWatch_ != nullptr && moveWatch_->isActive()); }
  // Moves the window from the canvas's own mouse events. With the pointer at 500, 300 and the
  // window at 480, 290 the offset is 20, 10; a pointer at 510, 305 then puts the window at 490,
  // 295.
  void StartOwnDrag(const QPoint& global) {
    dragging_ = true;
    dragOffset_ = global - pos();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    // Replaces what is in the window, alpha included; blending would let earlier paint show
    // through translucent pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& shown = owner_.shaped_ ? owner_.shapedPicture_.pixels : owner_.picture_;
    for (const QRect& rect : event->region()) painter.drawImage(rect.topLeft(), shown, rect);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (dragging_) {
      move(event->globalPosition().toPoint() - dragOffset_);
      return;
    }
    if (owner_.events_ != nullptr) owner_.events_->WindowMouseMoved();
  }
  // Ends only a drag begun by StartOwnDrag; a move by the window manager ends in the move watch.
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    if (owner_.events_ != nullptr) owner_.events_->WindowMovedByUser();
  }
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (owner_.events_ != nullptr) owner_.events_->WindowContextMenu({event->globalPos().x(), event->globalPos().y()});
  }
  void closeEvent(QCloseEvent* event) override {
    // Closing is the program's decision, as with every other way out.
    event->ignore();
    if (owner_.events_ != nullptr) owner_.events_->WindowCloseRequested();
  }
  bool event(QEvent* event) override {
    // Activation is reported and then passed on, since QWidget::event also dispatches to the
    // handlers above.
    if (event->type() == QEvent::WindowActivate && owner_.events_ != nullptr) owner_.events_->WindowActivated();
    return QWidget::event(event);
  }

 private:
  QtLayeredWindow& owner_;
  QTimer* moveWatch_ = nullptr;
  bool dragging_ = false;
  QPoint dragOffset_;
};

QtLayeredWindow::QtLayeredWindow() = default;

QtLayeredWindow::~QtLayeredWindow() { Destroy(); }

QWidget* QtLayeredWindow::Widget() { return canvas_.get(); }

// Replaces any window there was. The native window is made before the receiver is set, so nothing
// that happens during the set-up is reported, and it has to exist before windowHandle() is used
// below.
void QtLayeredWindow::Create(const platform::WindowDesc& desc, platform::WindowEvents* events) {
  Destroy();
  canvas_ = std::make_unique<Canvas>(*this);
  canvas_->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool | Qt::NoDropShadowWindowHint);
  canvas_->setAttribute(Qt::WA_TranslucentBackground);
  canvas_->setAttribute(Qt::WA_QuitOnClose, false);
  // Without tracking, Qt sends move events only while a button is held, and WindowMouseMoved would
  // miss a plain hover.
  canvas_->setMouseTracking(true);
  canvas_->setWindowTitle(QString::fromStdString(desc.caption));
  canvas_->setGeometry(QRectOf(desc.bounds));
  canvas_->winId();  // the native window now, so its states can be set before it is shown
  X11SkipTaskBar(canvas_->winId());
  events_ = events;

  QWindow* window = canvas_->windowHandle();
  // These connections have the canvas as their context, so they end when Destroy deletes it, and a
  // later Create does not double them.
  QObject::connect(window, &QWindow::screenChanged, canvas_.get(), [this](QScreen* screen) {
    if (events_ != nullptr) events_->WindowDpiChanged(DotsOf(screen), Bounds());
  });
  const auto displaysChanged = [this] {
    if (events_ != nullptr) events_->WindowDisplaysChanged();
  };
  // Holds its own copy of displaysChanged, because screens added later call it long after Create
  // has returned.
  const auto watchScreen = [this, displaysChanged](QScreen* screen) {
    QObject::connect(screen, &QScreen::geometryChanged, canvas_.get(), displaysChanged);
    QObject::connect(screen, &QScreen::availableGeometryChanged, canvas_.get(), displaysChanged);
  };
  for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
  QObject::connect(qGuiApp, &QGuiApplication::screenAdded, canvas_.get(), [watchScreen, displaysChanged](QScreen* s) {
    watchScreen(s);
    displaysChanged();
  });
  QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, canvas_.get(), displaysChanged);
  QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, canvas_.get(), displaysChanged);
}

// The receiver is cleared first, so nothing the canvas does while it goes away is reported.
void QtLayeredWindow::Destroy() {
  events_ = nullptr;
  canvas_.reset();
  picture_ = QImage();
  shapedPicture_ = {};
  shaped_ = false;
  pendingState_ = platform::WindowState::kNormal;
}

void QtLayeredWindow::SetTopmost(bool topmost) {
  if (!canvas_) return;
  // Told to the window directly: QWidget would hide the window to change its flags.
  Qt::WindowFlags flags = canvas_->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
  // Updates the widget's own record of its flags without touching the window; the next line
  // changes the window itself, and the two must agree.
  canvas_->overrideWindowFlags(flags);
  canvas_->windowHandle()->setFlags(flags);
}

void QtLayeredWindow::SetVisible(bool visible) {
  if (!canvas_) return;
  if (!visible) {
    canvas_->hide();
    return;
  }
  // Taken before show(), because SetState only stores a state while the window is hidden and
  // applies it once it is visible.
  const platform::WindowState state = pendingState_;
  pendingState_ = platform::WindowState::kNormal;
  canvas_->show();
  SetState(state);
}

bool QtLayeredWindow::Visible() { return canvas_ && canvas_->isVisible(); }

void QtLayeredWindow::SetForeground() {
  if (!canvas_) return;
  canvas_->raise();
  canvas_->activateWindow();
}

// Begins a drag only while the left button is held and no move is under way. The window manager is
// asked first, with the move watch to notice the end; if it declines, the canvas follows the
// pointer itself. Either way the receiver gets WindowMovedByUser at the end.
void QtLayeredWindow::BeginSystemMove() {
  if (!canvas_ || canvas_->Moving() || !(QGuiApplication::mouseButtons() & Qt::LeftButton)) return;
  // After the window manager's move the toolkit may still think the button is down.
  if (!X11LeftButtonDown().value_or(true)) return;
  if (canvas_->windowHandle()->startSystemMove()) {
    canvas_->StartMoveWatch();
  } else {
    canvas_->StartOwnDrag(QCursor::pos());
  }
}

platform::Placement QtLayeredWindow::GetPlacement() {
  if (!canvas_) return {};
  // A minimised window gives the place it will return to. The minimised and maximised positions
  // are not tracked and stay at -1.
  return {{-1, -1}, {-1, -1}, RectOf(canvas_->isMinimized() ? canvas_->normalGeometry() : canvas_->geometry())};
}

void QtLayeredWindow::SetPlacement(const platform::Placement& placement) {
  if (!canvas_) return;
  // A rectangle without a size only moves the window: 100, 50, 100, 50 has width 0, so the corner
  // goes to 100, 50 and the size stays.
  const QRect wanted = QRectOf(placement.normalPosition);
  if (wanted.width() > 0 && wanted.height() > 0) {
    canvas_->setGeometry(wanted);
  } else {
    canvas_->move(wanted.topLeft());
  }
}

platform::WindowState QtLayeredWindow::State() {
  // While hidden, or before Create, the answer is the state stored for the next showing.
  if (!Visible()) return pendingState_;
  if (canvas_->isMinimized()) return platform::WindowState::kMinimized;
  if (canvas_->isMaximized()) return platform::WindowState::kMaximized;
  return platform::WindowState::kNormal;
}

void QtLayeredWindow::SetState(platform::WindowState state) {
  if (!canvas_) return;
  if (!Visible()) {
    pendingState_ = state;
    return;
  }
  switch (state) {
    case platform::WindowState::kMinimized: canvas_->setWindowState(Qt::WindowMinimized); break;
    case platform::WindowState::kMaximized: canvas_->setWindowState(Qt::WindowMaximized); break;
    case platform::WindowState::kNormal: canvas_->setWindowState(Qt::WindowNoState); break;
  }
}

platform::Rect QtLayeredWindow::Bounds() { return canvas_ ? RectOf(canvas_->geometry()) : platform::Rect{}; }

int QtLayeredWindow::PixelsPerInch() {
  return DotsOf(canvas_ ? canvas_->screen() : QGuiApplication::primaryScreen());
}

void QtLayeredWindow::SetHint(const std::string& hint) {
  if (canvas_) canvas_->setToolTip(QString::fromStdString(hint));
}

// Clips to picture_ only, so callers make sure that the surface has the same size. Rows are copied
// one by one because the two sides may space them differently.
void QtLayeredWindow::CopyPixels(const Surface& picture, const QRect& rect) {
  const QRect area = rect.intersected(picture_.rect());
  if (area.isEmpty()) return;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    std::memcpy(picture_.scanLine(y) + static_cast<std::size_t>(area.left()) * 4, picture.PixelAt(area.left(), y),
                static_cast<std::size_t>(area.width()) * 4);
  }
}

void QtLayeredWindow::Show(const QRect& rect) {
  // Setting a mask means walking the whole picture, so it is skipped when no pixel in rect changed
  // sides.
  if (shaped_ && ShapePicture(picture_, rect, shapedPicture_)) canvas_->setMask(ShapeRegion(shapedPicture_));
  canvas_->update(rect);
}

platform::Outcome QtLayeredWindow::Present(const Surface& picture, platform::Point topLeft) {
  if (!canvas_) return WindowFailure(kNoWindow);
  if (picture.Empty()) return WindowFailure(kBadPicture);
  // Surface pixels are blue, green, red, alpha bytes: the toolkit's premultiplied ARGB words here.
  if (picture_.width() != picture.Width() || picture_.height() != picture.Height()) {
    picture_ = QImage(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
  }
  CopyPixels(picture, picture_.rect());
  // Asked again at every whole picture: a compositor may come or go while the widget runs.
  const bool shaped = !DisplayComposites();
  // A change of mode drops the shaped copy, to be made anew if shaping has begun, and takes the
  // mask off if it has ended.
  if (shaped != shaped_) {
    shaped_ = shaped;
    shapedPicture_ = {};
    if (!shaped_) canvas_->clearMask();
  }
  const QRect bounds(topLeft.x, topLeft.y, picture.Width(), picture.Height());
  if (canvas_->geometry() != bounds) canvas_->setGeometry(bounds);
  if (shaped_) {
    // The result is not needed: the mask is set at every whole picture, even if the outline is the
    // same.
    ShapePicture(picture_, picture_.rect(), shapedPicture_);
    canvas_->setMask(ShapeRegion(shapedPicture_));
  }
  if (getenv("PWDEBUG")) { long in = 0; for (auto b : shapedPicture_.inside) in += b; fprintf(stderr, "present shaped=%d inside=%ld of %dx%d\n", shaped_, in, picture.Width(), picture.Height()); }
  // Only schedules a paint. paintEvent reads the window's own copy, so the caller may change its
  // surface once this returns.
  canvas_->update();
  return std::nullopt;
}

// Needs an earlier Present of the same size, since pixels outside the rectangles are kept from it.
// The window is not moved and the compositor is not asked about again; with no rectangles it
// succeeds and does nothing.
platform::Outcome QtLayeredWindow::PresentChanged(const Surface& picture, std::span<const platform::Rect> changed) {
  if (!canvas_) return WindowFailure(kNoWindow);
  if (picture_.isNull() || picture_.width() != picture.Width() || picture_.height() != picture.Height()) {
    return WindowFailure(kBadPicture);
  }
  for (const platform::Rect& rect : changed) {
    CopyPixels(picture, QRectOf(rect));
    Show(QRectOf(rect));
  }
  return std::nullopt;
}

}  // namespace pinewick::qt
