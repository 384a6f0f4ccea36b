#pragma once

#include <string>
#include <string_view>

#include "imaging/color.h"
#include "imaging/surface.h"

namespace pinewick {

// Style bits of a font, as the font dialog and the settings carry them.
enum FontStyle : unsigned {
  kFontBold = 1u << 0,
  kFontItalic = 1u << 1,
  kFontUnderline = 1u << 2,
  kFontStrikeOut = 1u << 3,
};

struct Font {
  std::string name;
  int size = 0;  // points
  unsigned style = 0;
  Color color = kBlack;
  // The rasteriser converts points to pixels at this many pixels per inch;
  // 0 means the screen's.
  int pixelsPerInch = 0;

  friend bool operator==(const Font&, const Font&) = default;
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

// Text as the system renders it: anti-aliased glyphs, no alpha. Only the
// colour bytes of the drawn surface carry meaning afterwards. The caption
// sprite is drawn through it; each platform backend implements it.
class TextRasteriser {
 public:
  virtual ~TextRasteriser() = default;
  virtual TextExtent MeasureText(const Font& font, std::string_view text) = 0;
  // Draws `text` in `color` (the font's own colour is not used) onto a surface
  // just filled with a background colour, the top-left of the text cell at (x, y).
  virtual void PaintText(Surface& surface, const Font& font, Color color, int x, int y, std::string_view text) = 0;
};

}  // namespace pinewick
