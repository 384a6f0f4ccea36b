/*
 * Translates between the program's Font and GDI's LOGFONTA; LogFontFor asks ScreenPixelsPerInch
 * only for fonts without a resolution of their own, and StyleOf reads the style bits back.
 */
#include "platform/win32/log_font.h"

namespace pinewick::win32 {

int ScreenPixelsPerInch() {
  const WindowDc screen(nullptr);
  const int ppi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return ppi > 0 ? ppi : 96;
}

LOGFONTA LogFontFor(const Font& font, const std::string& face) {
  LOGFONTA logFont{};
  // A negative height asks GDI for the character height rather than the cell height: 12 points at
  // 96 pixels per inch give -16.
  logFont.lfHeight = -MulDiv(font.size, font.pixelsPerInch > 0 ? font.pixelsPerInch : ScreenPixelsPerInch(), 72);
  logFont.lfWeight = (font.style & kFontBold) != 0 ? FW_BOLD : FW_NORMAL;
  logFont.lfItalic = (font.style & kFontItalic) != 0;
  logFont.lfUnderline = (font.style & kFontUnderline) != 0;
  logFont.lfStrikeOut = (font.style & kFontStrikeOut) != 0;
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
  logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  logFont.lfQuality = DEFAULT_QUALITY;
  logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  lstrcpynA(logFont.lfFaceName, face.c_str(), LF_FACESIZE);
  return logFont;
}

unsigned StyleOf(const LOGFONTA& logFont) {
  unsigned style = 0;
  // Heavier weights fold into bold: 800 sets the bit, and LogFontFor would turn it back into 700.
  if (logFont.lfWeight >= FW_BOLD) style |= kFontBold;
  if (logFont.lfItalic) style |= kFontItalic;
  if (logFont.lfUnderline) style |= kFontUnderline;
  if (logFont.lfStrikeOut) style |= kFontStrikeOut;
  return style;
}

}  // namespace pinewick::win32
