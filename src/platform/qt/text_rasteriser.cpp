/*
 * Measures text and paints it into a Surface with Qt's fonts and painter. Both jobs take their
 * font from FontToDraw, which asks FaceToUse for the face, so a measured extent belongs to the
 * same font that is painted. The constructor registers the bundled font with the application and
 * keeps its id; the destructor uses that id to remove it. Painting works directly in the surface's
 * memory and leaves its alpha bytes as they were.
 */
#include "platform/qt/text_rasteriser.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <vector>

namespace pinewick::qt {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

int ScreenDots() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

bool FaceInstalled(const QString& face) {
  return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

}  // namespace

QtTextRasteriser::QtTextRasteriser(const std::string& bundledFontPath) {
  if (!bundledFontPath.empty()) bundledFontId_ = QFontDatabase::addApplicationFont(QString::fromStdString(bundledFontPath));
}

QtTextRasteriser::~QtTextRasteriser() {
  if (bundledFontId_ >= 0) QFontDatabase::removeApplicationFont(bundledFontId_);
}

std::string QtTextRasteriser::FaceToUse(const std::string& name) const {
  const QString face = QString::fromStdString(name);
  if (face.compare(kDesignedFace, Qt::CaseInsensitive) == 0 && !FaceInstalled(face) && BundledFaceLoaded() &&
      FaceInstalled(kBundledFace)) {
    return kBundledFace;
  }
  return name;
}

QFont QtTextRasteriser::FontToDraw(const Font& font) const {
  const std::string face = FaceToUse(font.name);
  QFont drawn(QString::fromStdString(face));
  // A font without its own resolution takes the primary screen's. A size of 9 at 96 dots gives 9 *
  // 96 / 72 = 12 pixels; the lower bound of 1 is there because setPixelSize does not accept zero
  // or less.
  const int dots = font.pixelsPerInch > 0 ? font.pixelsPerInch : ScreenDots();
  // Points to pixels as the em height, rounded half away from zero.
  drawn.setPixelSize(std::max(1, static_cast<int>(std::lround(font.size * dots / 72.0))));
  // FaceToUse returns the name unchanged unless it substitutes, so a different face means the
  // bundled one, whatever style was asked for.
  drawn.setBold(face != font.name || (font.style & kFontBold) != 0);
  drawn.setItalic((font.style & kFontItalic) != 0);
  drawn.setUnderline((font.style & kFontUnderline) != 0);
  drawn.setStrikeOut((font.style & kFontStrikeOut) != 0);
  drawn.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
  return drawn;
}

TextExtent QtTextRasteriser::MeasureText(const Font& font, std::string_view text) {
  const QFontMetrics metrics(FontToDraw(font));
  return {metrics.horizontalAdvance(Text(text)), metrics.height()};
}

void QtTextRasteriser::PaintText(Surface& surface, const Font& font, Color color, int x, int y,
                                 std::string_view text) {
  if (surface.Empty()) return;
  // The painter sets alpha in an RGB32 picture; the surface keeps its own.
  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(surface.Width()) * surface.Height());
  // One running index covers the whole picture, so this relies on rows that follow each other
  // without padding.
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    std::uint8_t& byte = surface.Bits()[i * kBytesPerPixel + kAlpha];
    alpha[i] = byte;
    byte = 0xFF;  // as the RGB32 format has it
  }
  {
    // The image borrows the surface's memory instead of copying it. The braces end the painter,
    // then the image, before the alpha bytes go back.
    QImage view(surface.Bits(), surface.Width(), surface.Height(), static_cast<qsizetype>(surface.Stride()),
                QImage::Format_RGB32);
    QPainter painter(&view);
    const QFont drawn = FontToDraw(font);
    painter.setFont(drawn);
    painter.setPen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    // drawText wants the baseline while y is the top of the text: with y 10 and an ascent of 12
    // the baseline is 22.
    painter.drawText(QPoint(x, y + QFontMetrics(drawn).ascent()), Text(text));
  }
  for (std::size_t i = 0; i < alpha.size(); ++i) surface.Bits()[i * kBytesPerPixel + kAlpha] = alpha[i];
}

}  // namespace pinewick::qt
