#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace pinewick {

// A picture may come drawn for several densities: "snow.png" for 96 pixels
// per inch (100%), "snow@1.25x.png", "snow@1.5x.png" and "snow@2x.png" beside
// it. The menu knows only "snow".
struct PictureScale {
  int pixelsPerInch;
  std::string_view suffix;
};
inline constexpr int kBasePixelsPerInch = 96;
inline constexpr std::array<PictureScale, 4> kPictureScales{
    {{96, ""}, {120, "@1.25x"}, {144, "@1.5x"}, {192, "@2x"}}};

// The sizes a user may give the widget, percent of the display's scale.
inline constexpr std::array<int, 5> kWidgetSizePercents{75, 100, 125, 150, 200};

enum class Resampling {
  kNone,     // the file drawn for this density, shown as it is
  kReduce,   // a file for a higher density, averaged down
  kEnlarge,  // the densest file there is, enlarged
};

struct PictureChoice {
  int filePixelsPerInch = kBasePixelsPerInch;
  Resampling resampling = Resampling::kNone;
  friend bool operator==(const PictureChoice&, const PictureChoice&) = default;
};

// Which file to draw at `pixelsPerInch`, of those drawn for the densities in
// `available` (the base file's among them): the exact one; else the nearest
// denser one, reduced, since reducing keeps detail; else the densest, enlarged.
PictureChoice ChoosePicture(int pixelsPerInch, std::span<const int> available);

// A length of the base picture at `pixelsPerInch`, rounded to the nearest
// pixel and never below one.
int ScaledLength(int baseLength, int pixelsPerInch);

// The pixel at `pixelsPerInch` whose area holds the centre of pixel `base`
// at 96: itself at 96.
int ScaledPixel(int base, int pixelsPerInch);

// The inverse: a length drawn at `pixelsPerInch` as long as at 96.
int BaseLength(int length, int pixelsPerInch);

// "snow@2x.png" for "snow" at 192.
std::string PictureFileName(std::string_view name, const PictureScale& scale, std::string_view extension);

// Whether a file's base name is a density's drawing of another ("snow@2x").
bool IsScaledDrawingName(std::string_view baseName);

}  // namespace pinewick
