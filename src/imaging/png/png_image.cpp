/*
 * Loads a PNG from a file or from memory into pixel buffers that later loads reuse. LoadFromFile
 * reads the bytes and hands them to LoadFromMemory, which checks the chunks, computes the layout,
 * inflates, undoes the row filters and expands to RGBA, in that order. Both start by forgetting
 * the old picture, and the size and format fields are set only after the last stage, so an
 * exception on the way leaves the image empty. Running out of memory is reported as an Error too.
 */
#include "imaging/png/png_image.h"

#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "imaging/png/png_chunks.h"
#include "imaging/png/png_expand.h"
#include "imaging/png/png_inflate.h"
#include "imaging/png/png_layout.h"
#include "imaging/png/png_unfilter.h"

namespace pinewick {
namespace {

// A valid picture within the decoded-size limit never needs a file this big,
// even stored uncompressed with plenty of ancillary chunks.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{512} << 20;

// Going through char8_t makes the library read the bytes as UTF-8; a plain std::string would be
// taken in the system code page on Windows.
std::filesystem::path Utf8Path(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  const std::filesystem::path fsPath = Utf8Path(path);
  std::error_code error;
  const bool regular = std::filesystem::is_regular_file(fsPath, error);
  // A failed query also returns false and ends up here; the second query only chooses the message.
  if (!regular) {
    const bool exists = std::filesystem::exists(fsPath, error);
    throw Error("cannot open " + Quoted(path) + (exists ? ": not a regular file" : ": file not found"));
  }
  const std::uintmax_t size = std::filesystem::file_size(fsPath, error);
  if (error) throw Error("cannot open " + Quoted(path) + ": " + error.message());
  // Checked before the vector is allocated, so an oversized file costs no memory.
  if (size > kMaxFileBytes) {
    throw Error("file too large: " + std::to_string(size) + " bytes (limit " + std::to_string(kMaxFileBytes >> 20) +
                " MiB) in " + Quoted(path));
  }
  std::ifstream in(fsPath, std::ios::binary);
  if (!in) throw Error("cannot open " + Quoted(path));
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Catches a file that became shorter after its size was taken; bytes added since then are not
  // read.
  if (static_cast<std::uintmax_t>(in.gcount()) != size) throw Error("cannot read " + Quoted(path));
  return bytes;
}

}  // namespace

namespace png_internal {
// Defined here so that png_image.h can do with a forward declaration and need not include the
// inflater.
struct DecodeScratch {
  ImageDataInflater inflater;
  GrowOnlyBuffer inflated;
};
}  // namespace png_internal

// These are defaulted here, where DecodeScratch is complete, because the unique_ptr member needs
// the full type to delete it.
PngImage::PngImage() = default;
PngImage::~PngImage() = default;
PngImage::PngImage(PngImage&&) noexcept = default;
PngImage& PngImage::operator=(PngImage&&) noexcept = default;

// The buffers stay; without the sizes nothing in them can be reached.
void PngImage::Forget() {
  width_ = 0;
  height_ = 0;
  colorType_ = PngColorType::kGrey;
  bitDepth_ = 0;
  interlaced_ = false;
  hasAlpha_ = false;
  rgbaBytes_ = 0;
}

// Forgetting comes first so that a file that cannot be read also leaves the image empty.
void PngImage::LoadFromFile(const std::string& path) {
  Forget();
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFile(path);
  } catch (const std::bad_alloc&) {
    throw Error("not enough memory to read " + Quoted(path));
  } catch (const std::system_error& e) {
    // A name that is not valid UTF-8 cannot become a Windows path.
    throw Error("cannot open " + Quoted(path) + ": " + e.what());
  }
  try {
    LoadFromMemory(bytes);
  } catch (const Error& e) {
    // LoadFromMemory knows no file name, so the path is added here, to its out-of-memory message
    // as well.
    throw Error(std::string(e.what()) + " in " + Quoted(path));
  }
}

void PngImage::LoadFromMemory(std::span<const std::uint8_t> data) {
  using namespace png_internal;
  Forget();
  try {
    // The contents hold spans into data, which must therefore stay alive until the image data is
    // inflated.
    const PngContents contents = ReadChunks(data);
    const PngHeader& header = contents.header;
    const ImageLayout layout = ComputeLayout(header);
    // Also makes a new one after a move has taken the old.
    if (!scratch_) scratch_ = std::make_unique<DecodeScratch>();
    // The result points into scratch_->inflated and is used in place by the next two stages.
    std::uint8_t* unfiltered = scratch_->inflater.Inflate(contents.imageData, contents.imageDataBytes,
                                                          scratch_->inflated,
                                                          static_cast<std::size_t>(layout.inflatedBytes));
    Unfilter(unfiltered, layout);
    const bool hasAlpha = header.colorType == PngColorType::kGreyAlpha || header.colorType == PngColorType::kRgbAlpha;
    const auto rgbaBytes = static_cast<std::size_t>(layout.rgbaBytes);
    std::uint8_t* rgba = rgba_.Reserve(rgbaBytes);
    // One byte per pixel, a quarter of the RGBA size.
    std::uint8_t* alpha = hasAlpha ? alpha_.Reserve(rgbaBytes / 4) : nullptr;
    ExpandPixels(unfiltered, layout, contents, rgba, alpha);
    // Only a picture decoded to its last pixel becomes visible.
    width_ = header.width;
    height_ = header.height;
    colorType_ = header.colorType;
    bitDepth_ = header.bitDepth;
    interlaced_ = header.interlaced;
    hasAlpha_ = hasAlpha;
    rgbaBytes_ = rgbaBytes;
  } catch (const std::bad_alloc&) {
    throw Error("not enough memory to decode the picture");
  }
}

const std::uint8_t* PngImage::AlphaScanline(int y) const {
  // After a failed load hasAlpha_ is false, so old rows still in the buffer are not handed out.
  if (!hasAlpha_ || y < 0 || y >= height_) return nullptr;
  return alpha_.Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

}  // namespace pinewick
