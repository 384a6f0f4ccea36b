#pragma once

#include <QFont>

#include <optional>
#include <string>
#include <string_view>

#include "imaging/text_rasteriser.h"

namespace pinewick::qt {

// The face the widget font is designed for, and the free fourteen-segment
// face shipped with the program that stands in for it where it is not
// installed; only the bold weight ships.
inline constexpr char kDesignedFace[] = "DS-Digital";
inline constexpr char kBundledFace[] = "DSEG14 Classic";

// Text through the toolkit's painter: greyscale anti-aliasing, never
// sub-pixel (the caption's alpha is measured from a render on black and one
// on white, which per-channel coverage would smear), text in UTF-8.
class QtTextRasteriser final : public TextRasteriser {
 public:
  // Loads the font file for this process only; a missing or unreadable file
  // leaves BundledFaceLoaded() false and the designed face to the toolkit's
  // own choice of a substitute.
  explicit QtTextRasteriser(const std::string& bundledFontPath);
  ~QtTextRasteriser() override;
  QtTextRasteriser(const QtTextRasteriser&) = delete;
  QtTextRasteriser& operator=(const QtTextRasteriser&) = delete;

  bool BundledFaceLoaded() const { return bundledFontId_ >= 0; }
  // The face drawn for a font name: the bundled one for the designed face
  // where that is not installed and the bundled one is, else the name itself.
  std::string FaceToUse(const std::string& name) const;
  QFont FontToDraw(const Font& font) const;

  TextExtent MeasureText(const Font& font, std::string_view text) override;
  void PaintText(Surface& surface, const Font& font, Color color, int x, int y, std::string_view text) override;

 private:
  int bundledFontId_ = -1;
};

}  // namespace pinewick::qt
