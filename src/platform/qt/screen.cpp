/*
 * Answers questions about the desktop by asking QGuiApplication on each call, with nothing cached
 * in between. The single-number methods describe the primary screen and fall back to 0 for sizes
 * and 96 for pixels per inch when there is none. The monitor list puts the primary screen first.
 */
#include "platform/qt/screen.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace pinewick::qt {

namespace {

// QRect::right() and bottom() name the last pixel inside, so adding 1 gives exclusive edges: 1920
// wide at 0 has right() 1919 and becomes 1920.
platform::Rect RectOf(const QRect& rect) { return {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1}; }

}  // namespace

int QtScreen::Width() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary != nullptr ? primary->geometry().width() : 0;
}

int QtScreen::Height() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary != nullptr ? primary->geometry().height() : 0;
}

int QtScreen::PixelsPerInch() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary != nullptr ? static_cast<int>(std::lround(primary->logicalDotsPerInch())) : 96;
}

std::vector<platform::Monitor> QtScreen::Monitors() {
  std::vector<platform::Monitor> monitors;
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) {
    monitors.push_back({RectOf(primary->geometry()), RectOf(primary->availableGeometry()), PixelsPerInch()});
  }
  for (const QScreen* screen : QGuiApplication::screens()) {
    // The primary screen is already at the front.
    if (screen == primary) continue;
    monitors.push_back({RectOf(screen->geometry()), RectOf(screen->availableGeometry()),
                        static_cast<int>(std::lround(screen->logicalDotsPerInch()))});
  }
  // Never empty: with no screen at all the program still has one to place against.
  if (monitors.empty()) monitors.push_back({{0, 0, 1024, 768}, {0, 0, 1024, 768}, 96});
  return monitors;
}

}  // namespace pinewick::qt
