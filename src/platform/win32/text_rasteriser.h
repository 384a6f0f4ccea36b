#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win32/handles.h"
#include "imaging/text_rasteriser.h"

namespace pinewick::win32 {

// The face the widget font is designed for, and the free fourteen-segment
// face shipped beside the program that stands in for it where it is not
// installed. Fourteen segments, unlike seven, have a comma and a letter for
// every letter; only the bold weight ships, as at the caption's 20 pixels
// the thinner ones draw strokes of a pixel and a half or less.
inline constexpr char kDesignedFace[] = "DS-Digital";
inline constexpr char kBundledFace[] = "DSEG14 Classic";
inline constexpr LONG kBundledWeight = FW_BOLD;

// Whether GDI knows a face of this name, private faces of this process included.
bool FaceInstalled(const std::string& face);

// The face drawn for a font name: the bundled one for the designed face
// where that is not installed and the bundled one is, else the name itself.
std::string FaceToUse(const std::string& name);

// What GDI is asked for to draw a font. A stand-in is asked for in the
// weight that ships: where the whole family is installed, the designed
// face's normal weight would otherwise pick a thinner one.
LOGFONTA LogFontToDraw(const Font& font);

// Text through GDI: fonts made at the screen's pixels per inch, drawn into a
// 32-bit DIB section that carries the surface's pixels.
class Win32TextRasteriser : public TextRasteriser {
 public:
  // Loads the font file for this process only; a missing or unreadable file
  // leaves BundledFaceLoaded() false and the designed face to GDI's own choice.
  explicit Win32TextRasteriser(std::string bundledFontPath);
  ~Win32TextRasteriser() override;
  Win32TextRasteriser(const Win32TextRasteriser&) = delete;
  Win32TextRasteriser& operator=(const Win32TextRasteriser&) = delete;

  bool BundledFaceLoaded() const { return bundledFaces_ > 0; }

  TextExtent MeasureText(const Font& font, std::string_view text) override;
  void PaintText(Surface& surface, const Font& font, Color color, int x, int y,
                std::string_view text) override;

 private:
  // The font for name, size and style, made once and kept until another is asked for.
  HFONT FontFor(const Font& font);

  std::string bundledFontPath_;
  int bundledFaces_ = 0;
  std::optional<Font> cachedKey_;
  FontHandle cachedFont_;
};

}  // namespace pinewick::win32
