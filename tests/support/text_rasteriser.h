#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "imaging/text_rasteriser.h"

namespace pinewick {

// The test platform's text: a built-in dot-matrix face (5 x 7 cells with two
// rows of descenders, some glyphs narrower) scaled to the font's size at its pixels per
// inch (96 when it names none), so that the cell edges fall between pixels. Pure integer
// arithmetic: the same pixels from every compiler.
//
// Geometry, in design units (24 to the cell height): a glyph cell is 2 units
// square, glyph rows start 3 units from the top, the baseline is at 17, and a
// glyph of k columns advances 2k + 2 units with 1 unit of bearing each side.
// Advances are rounded to whole pixels, so every glyph starts on a pixel.
//
// Anti-aliasing: each pixel is sampled at 8 x 8 points; with c of the 64
// samples inside the glyph, each colour byte becomes
//   (background * (64 - c) + colour * c + 32) / 64   (integer division)
// and the alpha byte is left alone. Overlapping glyphs (italic) composite one
// after the other in text order.
//
// Styles: bold widens every stroke by one unit to the right and adds one unit
// to the advance; italic shears by 1/4 around the baseline; underline and
// strike-out draw a bar two units high across the whole text.
// The font name selects nothing except that "zero=N" anywhere in it makes
// the advance of "0" exactly N pixels (tests can so make other characters
// wider or narrower than "0"). Characters without a glyph draw as a box.
class TestTextRasteriser : public TextRasteriser {
 public:
  static constexpr int kSamplesPerAxis = 8;
  static constexpr int kSamples = kSamplesPerAxis * kSamplesPerAxis;

  // Sizes are clamped to 1..500 points; 15 points make a 20-pixel cell.
  static int CellHeight(const Font& font);
  // Advance of one character in pixels.
  static int Advance(const Font& font, unsigned char ch);

  TextExtent MeasureText(const Font& font, std::string_view text) override;
  void PaintText(Surface& surface, const Font& font, Color color, int x, int y,
                std::string_view text) override;

  // Samples (0..kSamples) of pixel (px, py) that a character covers when drawn
  // at (0, 0) in the font by itself, bars of underline and strike-out aside.
  int Coverage(const Font& font, unsigned char ch, int px, int py);

 private:
  struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage;  // row-major, 0..kSamples
  };
  const Mask& GlyphMask(int cellHeight, unsigned style, unsigned char ch);

  std::unordered_map<std::uint32_t, Mask> masks_;
};

}  // namespace pinewick
