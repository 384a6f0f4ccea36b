// libFuzzer target for the PNG reader: any input must end in a
// pinewick::Error or in a consistent picture that draws without fault.
//
// Random bytes rarely get past the chunk CRCs and the zlib checksum, so
// besides each input as it is, the target also tries:
// - a PNG input with every complete chunk's CRC made right;
// - any other input as the recipe for a well-formed file: IHDR fields, a
//   palette, a tRNS chunk and raw rows, compressed here. That drives the
//   unfiltering, expansion and drawing with arbitrary pixel data.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "base/error.h"
#include "imaging/color.h"
#include "imaging/png/png_header.h"
#include "imaging/png/png_image.h"
#include "imaging/png/png_layout.h"
#include "imaging/surface.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::array<std::uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};

void Check(bool condition) {
  if (!condition) std::abort();
}

// Loads into an image that keeps its buffers from input to input; it must
// show exactly what the fresh one does.
void CheckReused(std::span<const std::uint8_t> file, const pinewick::PngImage& fresh, bool loaded) {
  static pinewick::PngImage reused;
  try {
    reused.LoadFromMemory(file);
    Check(loaded);
  } catch (const pinewick::Error&) {
    Check(!loaded);
  }
  Check(reused.Width() == fresh.Width() && reused.Height() == fresh.Height());
  Check(reused.ColorType() == fresh.ColorType() && reused.BitDepth() == fresh.BitDepth());
  const auto ours = reused.Rgba();
  const auto theirs = fresh.Rgba();
  Check(ours.size() == theirs.size() && std::equal(ours.begin(), ours.end(), theirs.begin()));
  for (int y = -1; y <= fresh.Height(); ++y) {
    const std::uint8_t* a = reused.AlphaScanline(y);
    const std::uint8_t* b = fresh.AlphaScanline(y);
    Check((a == nullptr) == (b == nullptr));
    Check(a == nullptr || std::equal(a, a + fresh.Width(), b));
  }
}

void Decode(std::span<const std::uint8_t> file) {
  pinewick::PngImage image;
  try {
    image.LoadFromMemory(file);
  } catch (const pinewick::Error&) {
    Check(image.Width() == 0 && image.Height() == 0 && image.Rgba().empty());
    CheckReused(file, image, false);
    return;
  }
  CheckReused(file, image, true);
  const pinewick::PngHeader header = pinewick::ReadPngHeader(file);
  Check(header.width == image.Width() && header.height == image.Height());
  const auto width = static_cast<std::size_t>(image.Width());
  const auto pixels = width * static_cast<std::size_t>(image.Height());
  Check(pixels > 0 && image.Rgba().size() == pixels * 4);
  const bool alphaChannel = image.ColorType() == pinewick::PngColorType::kGreyAlpha ||
                            image.ColorType() == pinewick::PngColorType::kRgbAlpha;
  for (int y = 0; y < image.Height(); ++y) {
    const std::uint8_t* alpha = image.AlphaScanline(y);
    Check((alpha != nullptr) == alphaChannel);
    const std::uint8_t* rgba = image.Rgba().data() + static_cast<std::size_t>(y) * width * 4;
    for (std::size_t x = 0; alpha != nullptr && x < width; ++x) Check(alpha[x] == rgba[x * 4 + 3]);
  }
  pinewick::Surface surface(image.Width(), image.Height());
  surface.Fill(pinewick::kGrey);
  image.Draw(surface);
}

std::uint32_t Big32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void PutBig32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

std::uint32_t Crc(const std::uint8_t* typeAndData, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(0, typeAndData, static_cast<uInt>(size)));
}

// Returns false when there was nothing to fix.
bool FixCrcs(Bytes& file) {
  bool changed = false;
  std::size_t pos = kSignature.size();
  while (file.size() - pos >= 12) {
    const std::uint32_t length = Big32(file.data() + pos);
    if (length > file.size() - pos - 12) break;
    std::uint8_t* crc = file.data() + pos + 8 + length;
    const std::uint32_t right = Crc(file.data() + pos + 4, std::size_t{length} + 4);
    if (Big32(crc) != right) {
      PutBig32(crc, right);
      changed = true;
    }
    pos += std::size_t{length} + 12;
  }
  return changed;
}

void AppendChunk(Bytes& file, const char* type, std::span<const std::uint8_t> data) {
  const std::size_t start = file.size();
  file.resize(start + data.size() + 12);
  PutBig32(file.data() + start, static_cast<std::uint32_t>(data.size()));
  std::memcpy(file.data() + start + 4, type, 4);
  if (!data.empty()) std::memcpy(file.data() + start + 8, data.data(), data.size());
  PutBig32(file.data() + start + 8 + data.size(), Crc(file.data() + start + 4, data.size() + 4));
}

// Rows of exactly the size the header implies, from the recipe's bytes
// repeated, with valid filter types.
Bytes RowsFor(const std::uint8_t (&header)[13], std::span<const std::uint8_t> bytes) {
  pinewick::PngHeader parsed;
  parsed.width = static_cast<int>(Big32(header));
  parsed.height = static_cast<int>(Big32(header + 4));
  parsed.bitDepth = header[8];
  parsed.colorType = static_cast<pinewick::PngColorType>(header[9]);
  parsed.interlaced = header[12] != 0;
  const pinewick::png_internal::ImageLayout layout = pinewick::png_internal::ComputeLayout(parsed);
  Bytes rows(static_cast<std::size_t>(layout.inflatedBytes));
  for (std::size_t i = 0; i < rows.size() && !bytes.empty(); ++i) rows[i] = bytes[i % bytes.size()];
  for (int p = 0; p < layout.passCount; ++p) {
    const auto& pass = layout.passes[static_cast<std::size_t>(p)];
    if (pass.width == 0) continue;
    for (int y = 0; y < pass.height; ++y) rows[pass.offset + static_cast<std::size_t>(y) * (pass.rowBytes + 1)] %= 5;
  }
  return rows;
}

// Recipe: width, height, depth choice, colour type choice, interlace, palette
// entries n, tRNS length m, then 3n palette bytes, m tRNS bytes, pixel bytes.
// Invalid depth and type pairs are kept: the reader must refuse them.
Bytes FileFromRecipe(std::span<const std::uint8_t> recipe) {
  if (recipe.size() < 7) return {};
  constexpr int kDepths[] = {1, 2, 4, 8, 16};
  constexpr int kTypes[] = {0, 2, 3, 4, 6};
  std::uint8_t header[13] = {};
  PutBig32(header, 1u + recipe[0] % 64u);
  PutBig32(header + 4, 1u + recipe[1] % 64u);
  header[8] = static_cast<std::uint8_t>(kDepths[recipe[2] % 5]);
  header[9] = static_cast<std::uint8_t>(kTypes[recipe[3] % 5]);
  header[12] = recipe[4] & 1;
  std::span<const std::uint8_t> rest = recipe.subspan(7);
  const std::size_t paletteBytes = std::min<std::size_t>(std::size_t{recipe[5]} * 3, rest.size());
  const std::span<const std::uint8_t> palette = rest.first(paletteBytes);
  rest = rest.subspan(paletteBytes);
  const std::size_t transparencyBytes = std::min<std::size_t>(recipe[6], rest.size());
  const std::span<const std::uint8_t> transparency = rest.first(transparencyBytes);
  rest = rest.subspan(transparencyBytes);

  Bytes file(kSignature.begin(), kSignature.end());
  AppendChunk(file, "IHDR", header);
  if (!palette.empty()) AppendChunk(file, "PLTE", palette);
  if (recipe[6] != 0) AppendChunk(file, "tRNS", transparency);
  const Bytes rows = RowsFor(header, rest);
  uLongf compressedSize = compressBound(static_cast<uLong>(rows.size()));
  Bytes compressed(compressedSize);
  if (compress(compressed.data(), &compressedSize, rows.data(), static_cast<uLong>(rows.size())) != Z_OK) return {};
  compressed.resize(compressedSize);
  AppendChunk(file, "IDAT", compressed);
  AppendChunk(file, "IEND", {});
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  Decode(input);
  if (size >= kSignature.size() && std::memcmp(data, kSignature.data(), kSignature.size()) == 0) {
    Bytes fixed(input.begin(), input.end());
    if (FixCrcs(fixed)) Decode(fixed);
  } else {
    const Bytes file = FileFromRecipe(input);
    if (!file.empty()) Decode(file);
  }
  return 0;
}
