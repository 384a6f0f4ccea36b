/*
 * Measures and draws text with a built-in dot-matrix font, in integer arithmetic, so the shapes do
 * not depend on installed fonts. Row strings are parsed once into bits; GlyphMask samples them at
 * a cell height into a coverage count per pixel and caches the result, and PaintText blends those
 * counts into the surface. MeasureText and PaintText both step by Advance, so the measured width
 * is where the pen ends, though slanted ink may reach past it.
 */
#include "support/text_rasteriser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <utility>

namespace pinewick {

namespace {

// Rows top to bottom separated by '/'; rows 7 and 8 are descenders and may
// be left out. Every row of a glyph has the same number of columns.
struct GlyphSource {
  char ch;
  const char* rows;
};

constexpr GlyphSource kGlyphSources[] = {
    {' ', ".../.../.../.../.../.../..."},
    {'0', ".###./#...#/#..##/#.#.#/##..#/#...#/.###."},
    {'1', "..#../.##../..#../..#../..#../..#../.###."},
    {'2', ".###./#...#/....#/...#./..#../.#.../#####"},
    {'3', "#####/...#./..#../...#./....#/#...#/.###."},
    {'4', "...#./..##./.#.#./#..#./#####/...#./...#."},
    {'5', "#####/#..../####./....#/....#/#...#/.###."},
    {'6', "..##./.#.../#..../####./#...#/#...#/.###."},
    {'7', "#####/....#/...#./..#../.#.../.#.../.#..."},
    {'8', ".###./#...#/#...#/.###./#...#/#...#/.###."},
    {'9', ".###./#...#/#...#/.####/....#/...#./.##.."},
    {'A', ".###./#...#/#...#/#####/#...#/#...#/#...#"},
    {'B', "####./#...#/#...#/####./#...#/#...#/####."},
    {'C', ".###./#...#/#..../#..../#..../#...#/.###."},
    {'D', "###../#..#./#...#/#...#/#...#/#..#./###.."},
    {'E', "#####/#..../#..../####./#..../#..../#####"},
    {'F', "#####/#..../#..../####./#..../#..../#...."},
    {'G', ".###./#...#/#..../#.###/#...#/#...#/.####"},
    {'H', "#...#/#...#/#...#/#####/#...#/#...#/#...#"},
    {'I', "###/.#./.#./.#./.#./.#./###"},
    {'J', "..###/...#./...#./...#./...#./#..#./.##.."},
    {'K', "#...#/#..#./#.#../##.../#.#../#..#./#...#"},
    {'L', "#..../#..../#..../#..../#..../#..../#####"},
    {'M', "#...#/##.##/#.#.#/#.#.#/#...#/#...#/#...#"},
    {'N', "#...#/#...#/##..#/#.#.#/#..##/#...#/#...#"},
    {'O', ".###./#...#/#...#/#...#/#...#/#...#/.###."},
    {'P', "####./#...#/#...#/####./#..../#..../#...."},
    {'Q', ".###./#...#/#...#/#...#/#.#.#/#..#./.##.#"},
    {'R', "####./#...#/#...#/####./#.#../#..#./#...#"},
    {'S', ".####/#..../#..../.###./....#/....#/####."},
    {'T', "#####/..#../..#../..#../..#../..#../..#.."},
    {'U', "#...#/#...#/#...#/#...#/#...#/#...#/.###."},
    {'V', "#...#/#...#/#...#/#...#/#...#/.#.#./..#.."},
    {'W', "#...#/#...#/#...#/#.#.#/#.#.#/#.#.#/.#.#."},
    {'X', "#...#/#...#/.#.#./..#../.#.#./#...#/#...#"},
    {'Y', "#...#/#...#/.#.#./..#../..#../..#../..#.."},
    {'Z', "#####/....#/...#./..#../.#.../#..../#####"},
    {'a', "...../...../.###./....#/.####/#...#/.####"},
    {'b', "#..../#..../####./#...#/#...#/#...#/####."},
    {'c', "...../...../.###./#..../#..../#...#/.###."},
    {'d', "....#/....#/.####/#...#/#...#/#...#/.####"},
    {'e', "...../...../.###./#...#/#####/#..../.###."},
    {'f', "..##./.#..#/.#.../###../.#.../.#.../.#..."},
    {'g', "...../...../.####/#...#/#...#/.####/....#/#...#/.###."},
    {'h', "#..../#..../#.##./##..#/#...#/#...#/#...#"},
    {'i', ".#./.../##./.#./.#./.#./###"},
    {'j', "...#/..../..##/...#/...#/...#/...#/#..#/.##."},
    {'k', "#.../#.../#..#/#.#./##../#.#./#..#"},
    {'l', "##./.#./.#./.#./.#./.#./###"},
    {'m', "...../...../##.#./#.#.#/#.#.#/#.#.#/#.#.#"},
    {'n', "...../...../#.##./##..#/#...#/#...#/#...#"},
    {'o', "...../...../.###./#...#/#...#/#...#/.###."},
    {'p', "...../...../####./#...#/#...#/#...#/####./#..../#...."},
    {'q', "...../...../.####/#...#/#...#/#...#/.####/....#/....#"},
    {'r', "...../...../#.##./##..#/#..../#..../#...."},
    {'s', "...../...../.####/#..../.###./....#/####."},
    {'t', ".#.../.#.../###../.#.../.#.../.#..#/..##."},
    {'u', "...../...../#...#/#...#/#...#/#..##/.##.#"},
    {'v', "...../...../#...#/#...#/#...#/.#.#./..#.."},
    {'w', "...../...../#...#/#...#/#.#.#/#.#.#/.#.#."},
    {'x', "...../...../#...#/.#.#./..#../.#.#./#...#"},
    {'y', "...../...../#...#/#...#/#...#/#...#/.####/....#/.###."},
    {'z', "...../...../#####/...#./..#../.#.../#####"},
    {',', "../../../../../.#/.#/#."},
    {'.', "../../../../../##/##"},
    {':', "../##/##/../##/##/.."},
    {';', "../##/##/../##/##/.#/#."},
    {'-', "..../..../..../####/..../..../...."},
    {'+', "...../..#../..#../#####/..#../..#../....."},
    {'/', "....#/....#/...#./..#../.#.../#..../#...."},
    {'\'', "#/#/#/./././."},
    {'!', "#/#/#/#/#/./#"},
    {'?', ".###./#...#/....#/...#./..#../...../..#.."},
    {'(', "..#/.#./#../#../#../.#./..#"},
    {')', "#../.#./..#/..#/..#/.#./#.."},
};

constexpr const char* kBoxRows = "#####/#...#/#...#/#...#/#...#/#...#/#####";

// Parse indexes its rows without a bounds check, so a glyph source must not have more rows than
// this.
constexpr int kMaxRows = 9;
// Each glyph row is 2 units high: rows 0 to 6 fill units 3 to 17, ending at the baseline, and the
// descender rows 7 and 8 fill 17 to 21.
constexpr int kDesignHeight = 24;  // design units per cell height
constexpr int kRowTop = 3;         // design units above the first glyph row
constexpr int kBaseline = 17;
constexpr int kUnderlineTop = 18;
constexpr int kStrikeOutTop = 10;
constexpr int kBarHeight = 2;
constexpr unsigned kShapeStyles = kFontBold | kFontItalic;

struct GlyphBits {
  int columns = 0;
  int rows = 0;
  std::array<std::uint16_t, kMaxRows> bits{};  // bit c set: column c filled

  // Positions outside the glyph count as empty, so the sampler may probe past its edges.
  bool Filled(int row, int column) const {
    return row >= 0 && row < rows && column >= 0 && column < columns && ((bits[static_cast<std::size_t>(row)] >> column) & 1u);
  }
};

GlyphBits Parse(const char* rows) {
  GlyphBits glyph;
  int column = 0;
  for (const char* p = rows;; ++p) {
    if (*p == '/' || *p == '\0') {
      glyph.columns = column;
      ++glyph.rows;
      column = 0;
      if (*p == '\0') break;
      continue;
    }
    // The leftmost column is the lowest bit: ".##" is stored as 6.
    if (*p == '#') glyph.bits[static_cast<std::size_t>(glyph.rows)] |= static_cast<std::uint16_t>(1u << column);
    ++column;
  }
  return glyph;
}

const GlyphBits& Glyph(unsigned char ch) {
  static const std::array<GlyphBits, 256> table = [] {
    std::array<GlyphBits, 256> t;
    // Bytes without a glyph of their own show as a box. The fill must come first, since the loop
    // then overwrites the known characters.
    t.fill(Parse(kBoxRows));
    for (const GlyphSource& source : kGlyphSources) t[static_cast<unsigned char>(source.ch)] = Parse(source.rows);
    return t;
  }();
  return table[ch];
}

// Rounds down for negative a too; b must be positive. Plain division would turn -1 / 48 into 0 and
// draw samples just above or left of the glyph as its first row or column; this gives -1.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Reads a pixel width for the digit 0 out of the font name: "zero=7" gives 7, and no digits after
// the mark give -1. Reading stops once the value reaches 100000, so it stays at 999999 or less and
// cannot overflow.
int ZeroAdvanceOverride(const Font& font) {
  const std::string_view name = font.name;
  const std::size_t at = name.find("zero=");
  if (at == std::string_view::npos) return -1;
  int value = 0;
  bool any = false;
  for (std::size_t i = at + 5; i < name.size() && name[i] >= '0' && name[i] <= '9' && value < 100000; ++i) {
    value = value * 10 + (name[i] - '0');
    any = true;
  }
  return any ? value : -1;
}

int AdvanceUnits(const GlyphBits& glyph, unsigned style) {
  // Two units per column plus one of space on either side; bold adds the unit its second copy
  // needs. Five columns take 12 units, or 13 in bold.
  return 2 * glyph.columns + 2 + ((style & kFontBold) ? 1 : 0);
}

// Rounds to the nearest pixel: at cell height 16, 12 units give 204 / 24 = 8 pixels and 13 give
// 220 / 24 = 9.
int UnitsToPixels(int units, int cellHeight) { return (units * cellHeight + kDesignHeight / 2) / kDesignHeight; }

// Sample i (0..7) of pixel p, as a design-unit numerator over 16 * cellHeight.
long long SampleNumerator(int p, int i) {
  // Samples sit at the centres of eighths of a pixel, (2 * i + 1) / 16 from its start, so none
  // lies on a pixel edge.
  return (16LL * p + 2 * i + 1) * kDesignHeight;
}

inline std::uint8_t Mix(std::uint8_t background, std::uint8_t colour, int c) {
  constexpr int n = TestTextRasteriser::kSamples;
  // Adding n / 2 rounds to nearest: 255 over 0 with c at half of n gives 128.
  return static_cast<std::uint8_t>((background * (n - c) + colour * c + n / 2) / n);
}

void Paint(std::uint8_t* pixel, const std::uint8_t (&colour)[3], int c) {
  if (c == TestTextRasteriser::kSamples) {
    pixel[kBlue] = colour[0];
    pixel[kGreen] = colour[1];
    pixel[kRed] = colour[2];
  } else if (c > 0) {
    pixel[kBlue] = Mix(pixel[kBlue], colour[0], c);
    pixel[kGreen] = Mix(pixel[kGreen], colour[1], c);
    pixel[kRed] = Mix(pixel[kRed], colour[2], c);
  }
}

}  // namespace

int TestTextRasteriser::CellHeight(const Font& font) {
  const int points = std::clamp(font.size, 1, 500);
  const int pixelsPerInch = font.pixelsPerInch > 0 ? std::min(font.pixelsPerInch, 960) : 96;
  // 10 points at 96 ppi give 1992 / 144 = 13. The clamps keep the height at 6667 or less, which
  // fits the 16 bits the mask key has for it. Tiny values can give 0, and then the loops over cell
  // rows have nothing to do.
  return (points * pixelsPerInch * 2 + 72) / 144;  // points * ppi / 72, halves up
}

int TestTextRasteriser::Advance(const Font& font, unsigned char ch) {
  if (ch == '0') {
    const int zero = ZeroAdvanceOverride(font);
    // The override is taken in pixels, unscaled, and changes only the pen step, not the drawn
    // shape.
    if (zero >= 0) return zero;
  }
  return UnitsToPixels(AdvanceUnits(Glyph(ch), font.style), CellHeight(font));
}

TextExtent TestTextRasteriser::MeasureText(const Font& font, std::string_view text) {
  TextExtent extent;
  for (const char ch : text) extent.width += Advance(font, static_cast<unsigned char>(ch));
  extent.height = CellHeight(font);
  return extent;
}

const TestTextRasteriser::Mask& TestTextRasteriser::GlyphMask(int cellHeight, unsigned style, unsigned char ch) {
  // Underline and strikeout are drawn by PaintText across the whole text, so fonts differing only
  // in those share a mask.
  style &= kShapeStyles;
  // Height from bit 16 up, style from bit 8, character in the low byte; the shape styles must stay
  // below 256 to keep keys distinct.
  const std::uint32_t key = (static_cast<std::uint32_t>(cellHeight) << 16) | (style << 8) | ch;
  const auto found = masks_.find(key);
  if (found != masks_.end()) return found->second;

  const GlyphBits& glyph = Glyph(ch);
  const bool bold = (style & kFontBold) != 0;
  const bool italic = (style & kFontItalic) != 0;
  // Italic leans right by up to (kBaseline - kRowTop) / 4 units.
  const int extentUnits = AdvanceUnits(glyph, style) + (italic ? (kBaseline - kRowTop) / 4 + 1 : 0);
  Mask mask;
  // The division rounds down, so two spare pixels keep the right edge from being cut. Twelve units
  // at height 16 give 8 + 2 = 10.
  mask.width = extentUnits * cellHeight / kDesignHeight + 2;
  mask.height = cellHeight;
  mask.coverage.assign(static_cast<std::size_t>(mask.width) * static_cast<std::size_t>(mask.height), 0);

  // Coordinates are numerators over d = 16 * cellHeight design units; x after
  // the shear over 4 * d. No sample falls on a row edge: sample numerators
  // are odd multiples of 24, which 16 never divides, row edges multiples of d.
  const long long d = 16LL * cellHeight;
  for (int py = 0; py < mask.height; ++py) {
    for (int sy = 0; sy < kSamplesPerAxis; ++sy) {
      const long long yn = SampleNumerator(py, sy);
      // Takes off the 3 units above the glyph, then divides by 2 units per row. At cell height 24,
      // d is 384: the first sample of pixel row 3 is 1176, leaving 24 and row 0, while the last of
      // pixel row 2 leaves -24 and row -1.
      const int row = static_cast<int>(FloorDiv(yn - kRowTop * d, 2 * d));
      if (row < 0 || row >= glyph.rows) continue;
      // Read over 4 * d this is a quarter of the height above the baseline: 3.5 units at the
      // glyph's top, 0 at the baseline, negative below it, so descenders lean left.
      const long long shear = italic ? kBaseline * d - yn : 0;
      std::uint8_t* out = mask.coverage.data() + static_cast<std::size_t>(py) * static_cast<std::size_t>(mask.width);
      for (int px = 0; px < mask.width; ++px) {
        int hits = 0;
        for (int sx = 0; sx < kSamplesPerAxis; ++sx) {
          const long long xn = 4 * SampleNumerator(px, sx) - shear;  // over 4 * d
          // Columns start one unit in and are 2 units wide, hence 4 * d and 8 * d on this finer
          // scale.
          const int column = static_cast<int>(FloorDiv(xn - 4 * d, 8 * d));
          bool inside = glyph.Filled(row, column);
          // Bold is a second copy one unit to the right; probing it only on a miss counts each
          // sample once.
          if (!inside && bold) inside = glyph.Filled(row, static_cast<int>(FloorDiv(xn - 8 * d, 8 * d)));
          hits += inside ? 1 : 0;
        }
        out[px] = static_cast<std::uint8_t>(out[px] + hits);
      }
    }
  }
  return masks_.emplace(key, std::move(mask)).first->second;
}

int TestTextRasteriser::Coverage(const Font& font, unsigned char ch, int px, int py) {
  const Mask& mask = GlyphMask(CellHeight(font), font.style, ch);
  if (px < 0 || py < 0 || px >= mask.width || py >= mask.height) return 0;
  return mask.coverage[static_cast<std::size_t>(py) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(px)];
}

void TestTextRasteriser::PaintText(Surface& surface, const Font& font, Color color, int x, int y,
                                 std::string_view text) {
  const std::uint8_t colour[3] = {BlueOf(color), GreenOf(color), RedOf(color)};
  const int cellHeight = CellHeight(font);
  const int surfaceWidth = surface.Width();
  const int surfaceHeight = surface.Height();

  long long penX = x;
  for (const char c : text) {
    const auto ch = static_cast<unsigned char>(c);
    const Mask& mask = GlyphMask(cellHeight, font.style, ch);
    // Clips the mask to the surface: with the pen at -3 drawing starts at mask column 3. A glyph
    // wholly outside gets an empty range, so no pixel is touched.
    const long long left = std::max<long long>(0, -penX);
    const long long right = std::min<long long>(mask.width, surfaceWidth - penX);
    const long long top = std::max<long long>(0, -static_cast<long long>(y));
    const long long bottom = std::min<long long>(mask.height, static_cast<long long>(surfaceHeight) - y);
    for (long long my = top; my < bottom; ++my) {
      const std::uint8_t* coverage = mask.coverage.data() + my * mask.width;
      std::uint8_t* row = surface.ScanLine(static_cast<int>(y + my));
      for (long long mx = left; mx < right; ++mx) {
        Paint(row + (penX + mx) * kBytesPerPixel, colour, coverage[mx]);
      }
    }
    // Steps by the advance, not the wider mask, so neighbouring masks overlap; blending keeps the
    // ink already there.
    penX += Advance(font, ch);
  }

  // Bars span whole pixels across; only their top and bottom edges blend.
  const long long textLeft = std::max<long long>(0, x);
  // The bars run to where the pen ended, spaces included. Empty text leaves the pen at x, so the
  // range is empty and no bar is drawn.
  const long long textRight = std::min<long long>(surfaceWidth, penX);
  for (const auto& [bit, barTop] : {std::pair{kFontUnderline, kUnderlineTop},
                                  std::pair{kFontStrikeOut, kStrikeOutTop}}) {
    if (!(font.style & bit) || textLeft >= textRight) continue;
    const long long d = 16LL * cellHeight;
    for (int py = 0; py < cellHeight; ++py) {
      const long long sy = static_cast<long long>(y) + py;
      if (sy < 0 || sy >= surfaceHeight) continue;
      int hits = 0;
      for (int i = 0; i < kSamplesPerAxis; ++i) {
        const long long yn = SampleNumerator(py, i);
        // A sample row inside the bar covers the pixel's full width, so it counts for a whole row
        // of samples. At cell height 16 the underline covers pixel row 12 fully and three sample
        // rows of pixel row 13.
        if (yn >= barTop * d && yn < (barTop + kBarHeight) * d) hits += kSamplesPerAxis;
      }
      std::uint8_t* row = surface.ScanLine(static_cast<int>(sy));
      for (long long px = textLeft; px < textRight; ++px) Paint(row + px * kBytesPerPixel, colour, hits);
    }
  }
}

}  // namespace pinewick
