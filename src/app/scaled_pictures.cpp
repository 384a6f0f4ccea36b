/*
 * Chooses which drawn density of a picture to use and converts lengths and pixel positions between
 * the base density and the wanted one, rounding in whole numbers.
 */
#include "app/scaled_pictures.h"

#include <algorithm>
#include <cstdint>

#include "base/ascii_case.h"

namespace pinewick {

PictureChoice ChoosePicture(int pixelsPerInch, std::span<const int> available) {
  int denser = 0;
  int densest = kBasePixelsPerInch;
  for (const int ppi : available) {
    if (ppi == pixelsPerInch) return {ppi, Resampling::kNone};
    // With 96 as the base and 144 and 192 also available, 120 takes 144 and reduces it, while 240
    // finds nothing denser and enlarges 192.
    if (ppi > pixelsPerInch && (denser == 0 || ppi < denser)) denser = ppi;
    densest = std::max(densest, ppi);
  }
  if (denser != 0) return {denser, Resampling::kReduce};
  return {densest, Resampling::kEnlarge};
}

int ScaledLength(int baseLength, int pixelsPerInch) {
  const std::int64_t scaled =
      (std::int64_t{baseLength} * pixelsPerInch + kBasePixelsPerInch / 2) / kBasePixelsPerInch;
  return static_cast<int>(std::max<std::int64_t>(scaled, 1));
}

int ScaledPixel(int base, int pixelsPerInch) {
  // Maps the centre of the pixel, base + 1/2, and rounds down: at twice the base density pixel 3
  // becomes 7. Division cuts toward zero, hence the 1 taken off for a negative value with a
  // remainder.
  const std::int64_t doubled = (2 * std::int64_t{base} + 1) * pixelsPerInch;
  return static_cast<int>(doubled / (2 * kBasePixelsPerInch) - (doubled < 0 && doubled % (2 * kBasePixelsPerInch) != 0));
}

int BaseLength(int length, int pixelsPerInch) {
  if (pixelsPerInch <= 0) return std::max(length, 1);
  const std::int64_t base = (std::int64_t{length} * kBasePixelsPerInch + pixelsPerInch / 2) / pixelsPerInch;
  return static_cast<int>(std::max<std::int64_t>(base, 1));
}

std::string PictureFileName(std::string_view name, const PictureScale& scale, std::string_view extension) {
  std::string file(name);
  file += scale.suffix;
  file += extension;
  return file;
}

bool IsScaledDrawingName(std::string_view baseName) {
  for (const PictureScale& scale : kPictureScales) {
    // A name made of the suffix alone does not count as a scaled drawing.
    if (!scale.suffix.empty() && baseName.size() > scale.suffix.size() &&
        EndsWithIgnoringCase(baseName, scale.suffix)) {
      return true;
    }
  }
  return false;
}

}  // namespace pinewick
