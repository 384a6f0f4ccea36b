#include "app/file_names.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"
#include "imaging/AlphaBitmap.h"

namespace pinewick {

namespace {

constexpr const char* kFallbackSkin = "white";
constexpr Color kSkinFill = kGrey;
constexpr Color kStarFill = kBlack;

bool HasAlphaChannel(const PngImage& png) {
  return png.ColorType() == PngColorType::kRgbAlpha || png.ColorType() == PngColorType::kGreyAlpha;
}

// Reads through the platform so that the file system can be the test's.
void LoadPicture(platform::Files& files, PngImage& png, const std::string& path) {
  const auto bytes = files.Read(path);
  if (!bytes) throw Error("cannot open \"" + path + "\"");
  try {
    png.LoadFromMemory(*bytes);
  } catch (const Error& error) {
    throw Error(std::string(error.what()) + " in \"" + path + "\"");
  }
}

// The picture composited over the fill, then premultiplied by its alpha.
void DrawPicture(const PngImage& png, Surface& surface, Color fill) {
  surface.Resize(png.Width(), png.Height());
  surface.Fill(fill);
  png.Draw(surface);
  if (HasAlphaChannel(png)) ImportPngAlpha(surface, png);
}

}  // namespace

void TfrmOrvelCountdownClock::LoadSkin(const std::string& name) {
  sSkinName = name;
  pngSkin.reset();
  bmpSkin.reset();
  pngSkin = std::make_unique<PngImage>();
  const std::string folder = ProgramFolder() + "skins\\";
  std::string path = folder + sSkinName + ".png";
  if (!IsPlainFileName(sSkinName) || !Os().files.Exists(path)) {
    sSkinName = kFallbackSkin;
    path = folder + kFallbackSkin + ".png";
    if (!Os().files.Exists(path)) {
      // Nothing left to fall back on: say so once and go on without a skin,
      // so that the caption still counts down.
      App().ShowException(Error("cannot open \"" + path + "\": file not found"));
      return;
    }
  }
  LoadPicture(Os().files, *pngSkin, path);
  auto surface = std::make_unique<Surface>();
  DrawPicture(*pngSkin, *surface, kSkinFill);
  bmpSkin = std::move(surface);
}

void TfrmOrvelCountdownClock::LoadStar() {
  bmpStar = Surface();
  PngImage png;
  LoadPicture(Os().files, png, ProgramFolder() + "star.png");
  DrawPicture(png, bmpStar, kStarFill);
}

}  // namespace pinewick
