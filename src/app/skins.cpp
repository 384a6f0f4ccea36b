#include "app/file_names.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"
#include "imaging/AlphaBitmap.h"
#include "imaging/png/png_header.h"

namespace pinewick {

namespace {

constexpr const char* kFallbackSkin = "white";
constexpr Color kSkinFill = kGrey;
constexpr Color kStarFill = kBlack;
// No screen shows more; a bigger picture would only cost seconds and memory.
constexpr int kMaxSkinSide = 2048;
constexpr int kMaxStarSide = 256;

bool HasAlphaChannel(const PngImage& png) {
  return png.ColorType() == PngColorType::kRgbAlpha || png.ColorType() == PngColorType::kGreyAlpha;
}

// Reads through the platform so that the file system can be the test's. The
// size is checked from the header, before anything is decoded.
void LoadPicture(platform::Files& files, PngImage& png, const std::string& path, int maxSide) {
  const auto bytes = files.Read(path);
  if (!bytes) throw Error("cannot open \"" + path + "\"");
  try {
    const PngHeader header = ReadPngHeader(*bytes);
    if (header.width > maxSide || header.height > maxSide) {
      throw Error("picture too large: " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                  " pixels (at most " + std::to_string(maxSide) + " a side)");
    }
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
  // Steps due so far ran on the skin they were due on.
  AdvanceStars();
  ++picturesVersion_;
  sSkinName = name;
  pngSkin.reset();
  bmpSkin.reset();
  const std::string folder = JoinPath(ProgramFolder(), "skins");
  const std::string fallbackPath = JoinPath(folder, std::string(kFallbackSkin) + ".png");
  std::string path = JoinPath(folder, sSkinName + ".png");
  if (!IsPlainFileName(sSkinName) || !Os().files.Exists(path)) {
    sSkinName = kFallbackSkin;
    path = fallbackPath;
    // Nothing left to fall back on: the caller reports it, and the caption
    // still counts down on its own.
    if (!Os().files.Exists(path)) throw Error("cannot open \"" + path + "\": file not found");
  }
  try {
    LoadSkinFile(path);
  } catch (const Error&) {
    // A damaged file keeps its name, so the skin comes back once the file is
    // mended; "white" stands in meanwhile.
    if (path != fallbackPath && Os().files.Exists(fallbackPath)) {
      try {
        LoadSkinFile(fallbackPath);
      } catch (const Error&) {
        // The first failure is the one worth reporting.
      }
    }
    throw;
  }
}

// Sets both skin objects only once the file has been read and drawn.
void TfrmOrvelCountdownClock::LoadSkinFile(const std::string& path) {
  auto png = std::make_unique<PngImage>();
  LoadPicture(Os().files, *png, path, kMaxSkinSide);
  auto surface = std::make_unique<Surface>();
  DrawPicture(*png, *surface, kSkinFill);
  pngSkin = std::move(png);
  bmpSkin = std::move(surface);
}

void TfrmOrvelCountdownClock::LoadSkinReportingOnce(const std::string& name) {
  try {
    LoadSkin(name);
  } catch (const Error& error) {
    if (reportedSkinFailures_.insert(error.what()).second) throw;
  }
}

void TfrmOrvelCountdownClock::LoadStar() {
  ++picturesVersion_;
  bmpStar = Surface();
  PngImage png;
  LoadPicture(Os().files, png, JoinPath(ProgramFolder(), "star.png"), kMaxStarSide);
  DrawPicture(png, bmpStar, kStarFill);
}

}  // namespace pinewick
