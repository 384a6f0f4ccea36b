#include "app/file_names.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"
#include "imaging/AlphaBitmap.h"
#include "imaging/png/png_header.h"
#include "imaging/resample.h"
#include "app/scaled_pictures.h"
#include <algorithm>
#include <vector>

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

struct ScaledPicture {
  std::unique_ptr<PngImage> png;  // the file drawn from
  Surface surface;
  int baseWidth = 0;  // its size at 96 pixels per inch
  int baseHeight = 0;
};

// "<folder>\<name>.png", or the drawing of it for another density that
// looks best at `pixelsPerInch`, resampled to that density where it was
// drawn for another. The size limit grows with the drawing's density.
ScaledPicture LoadScaledPicture(platform::Files& files, const std::string& folder, const std::string& name,
                                int pixelsPerInch, int maxSide, Color fill) {
  std::vector<int> available;
  for (const PictureScale& scale : kPictureScales) {
    if (scale.pixelsPerInch == kBasePixelsPerInch ||
        files.Exists(JoinPath(folder, PictureFileName(name, scale, ".png")))) {
      available.push_back(scale.pixelsPerInch);
    }
  }
  const PictureChoice choice = ChoosePicture(pixelsPerInch, available);
  const auto* scale = std::find_if(kPictureScales.begin(), kPictureScales.end(), [&](const PictureScale& s) {
    return s.pixelsPerInch == choice.filePixelsPerInch;
  });
  ScaledPicture picture;
  picture.png = std::make_unique<PngImage>();
  LoadPicture(files, *picture.png, JoinPath(folder, PictureFileName(name, *scale, ".png")),
              ScaledLength(maxSide, scale->pixelsPerInch));
  const PngImage& png = *picture.png;
  // The base size follows from the drawing, so the base file need not be read.
  picture.baseWidth = BaseLength(png.Width(), scale->pixelsPerInch);
  picture.baseHeight = BaseLength(png.Height(), scale->pixelsPerInch);
  if (choice.resampling == Resampling::kNone) {
    DrawPicture(png, picture.surface, fill);
  } else {
    Surface drawn;
    DrawPicture(png, drawn, fill);
    ResamplePremultiplied(drawn, ScaledLength(picture.baseWidth, pixelsPerInch),
                          ScaledLength(picture.baseHeight, pixelsPerInch), picture.surface);
  }
  return picture;
}

}  // namespace

void TfrmOrvelCountdownClock::LoadSkin(const std::string& name) {
  // Steps due so far ran on the skin they were due on.
  AdvanceStars();
  ++picturesVersion_;
  sSkinName = name;
  pngSkin.reset();
  bmpSkin.reset();
  // A skin's drawings for other densities are taken from the folder its own file is in.
  const auto folderOf = [&](const std::string& skin) { return ContentFolder("skins", skin + ".png"); };
  const auto exists = [&](const std::string& skin) {
    return Os().files.Exists(JoinPath(folderOf(skin), skin + ".png"));
  };
  if (!IsPlainFileName(sSkinName) || !exists(sSkinName)) {
    sSkinName = kFallbackSkin;
    // Nothing left to fall back on: the caller reports it, and the caption
    // still counts down on its own.
    if (!exists(sSkinName)) {
      throw Error("cannot open \"" + JoinPath(folderOf(sSkinName), sSkinName + ".png") + "\": file not found");
    }
  }
  const std::string skin = sSkinName;
  try {
    LoadSkinFile(folderOf(skin), skin);
  } catch (const Error&) {
    // A damaged file keeps its name, so the skin comes back once the file is
    // mended; "white" stands in meanwhile.
    if (skin != kFallbackSkin && exists(kFallbackSkin)) {
      try {
        LoadSkinFile(folderOf(kFallbackSkin), kFallbackSkin);
      } catch (const Error&) {
        // The first failure is the one worth reporting.
      }
    }
    throw;
  }
}

// Sets the skin objects only once the file has been read and drawn.
void TfrmOrvelCountdownClock::LoadSkinFile(const std::string& folder, const std::string& name) {
  ScaledPicture picture = LoadScaledPicture(Os().files, folder, name, picturesPixelsPerInch_, kMaxSkinSide, kSkinFill);
  pngSkin = std::move(picture.png);
  bmpSkin = std::make_unique<Surface>(std::move(picture.surface));
  skinBaseWidth_ = picture.baseWidth;
  skinBaseHeight_ = picture.baseHeight;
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
  bmpStar = LoadScaledPicture(Os().files, ProgramFolder(), "star", picturesPixelsPerInch_, kMaxStarSide, kStarFill)
                .surface;
}

}  // namespace pinewick
