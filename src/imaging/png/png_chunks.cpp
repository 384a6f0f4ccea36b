/*
 * Takes a PNG file held in memory apart into header, palette, transparency and compressed image
 * data, without inflating anything. ReadChunks checks the signature, then draws chunks one by one
 * from a ChunkCursor, which has verified length, type letters and CRC before it hands a chunk on.
 * The header must come first, because the palette and transparency readers judge their data by its
 * colour type and bit depth. Flags in the loop keep PLTE and tRNS single and ahead of the image
 * data, and the IDAT chunks in one run. A broken rule ends in Fail, which throws. ReadPngHeader
 * takes the same first steps and stops after IHDR.
 */
#include "imaging/png/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/error.h"
#include "imaging/png/png_layout.h"

namespace pinewick {
namespace png_internal {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {137, 80, 78, 71, 13, 10, 26, 10};
// The format's own limit, 2^31 - 1. It also keeps the 32-bit length + 4 passed to crc32 from
// wrapping.
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;

// Packs the letters first-highest, the order ReadBig32 gives the type bytes of a file, so the two
// compare as plain integers and can serve as case labels.
constexpr std::uint32_t ChunkType(const char (&name)[5]) {
  return (std::uint32_t{static_cast<std::uint8_t>(name[0])} << 24) |
         (std::uint32_t{static_cast<std::uint8_t>(name[1])} << 16) |
         (std::uint32_t{static_cast<std::uint8_t>(name[2])} << 8) | std::uint32_t{static_cast<std::uint8_t>(name[3])};
}
constexpr std::uint32_t kIhdr = ChunkType("IHDR");
constexpr std::uint32_t kPlte = ChunkType("PLTE");
constexpr std::uint32_t kTrns = ChunkType("tRNS");
constexpr std::uint32_t kIdat = ChunkType("IDAT");
constexpr std::uint32_t kIend = ChunkType("IEND");

// Each byte is widened to unsigned before the shift: a top byte of 128 or more shifted by 24 as an
// int would reach the sign bit.
std::uint32_t ReadBig32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}
std::uint16_t ReadBig16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::string TypeName(std::uint32_t type) {
  std::string name(4, ' ');
  for (int i = 0; i < 4; ++i) name[static_cast<std::size_t>(i)] = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
  return name;
}

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

[[noreturn]] void Fail(const std::string& message) { throw Error(message); }

// Compares the bytes that are there before looking at the length, so a short file gets the fitting
// message: 137, 80, 78 alone is a truncated PNG, while 137, 80, 79 is no PNG at all.
void CheckSignature(std::span<const std::uint8_t> file) {
  const std::size_t n = std::min(file.size(), kSignature.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (file[i] != kSignature[i]) Fail("not a PNG file (bad signature)");
  }
  if (file.size() < kSignature.size()) Fail(file.empty() ? "empty file" : "truncated file (inside the signature)");
}

// The data is a view into the file's bytes, good only as long as they stay in place.
struct Chunk {
  std::uint32_t type = 0;
  std::span<const std::uint8_t> data;
};

// Walks the chunks, checking each one's length, type bytes and CRC.
class ChunkCursor {
 public:
  // Starts right behind the signature, so CheckSignature must have passed: with a shorter file the
  // subtraction in Next would wrap.
  explicit ChunkCursor(std::span<const std::uint8_t> file) : file_(file), pos_(kSignature.size()) {}

  bool AtEnd() const { return pos_ >= file_.size(); }

  Chunk Next() {
    const std::size_t left = file_.size() - pos_;
    if (left < 8) Fail("truncated file (chunk header cut off at byte " + std::to_string(pos_) + ")");
    const std::uint8_t* p = file_.data() + pos_;
    const std::uint32_t length = ReadBig32(p);
    Chunk chunk;
    chunk.type = ReadBig32(p + 4);
    // Done before the name is used as text: after this a message can print the type as four
    // letters, while here it has to be shown in hex.
    for (int i = 4; i < 8; ++i) {
      if (!IsLetter(p[i])) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(chunk.type));
        Fail("invalid chunk type " + std::string(hex) + " at byte " + std::to_string(pos_));
      }
    }
    const std::string name = TypeName(chunk.type);
    if (length > kMaxChunkLength) Fail("bad length " + std::to_string(length) + " of " + name + " chunk");
    // The 4 is the CRC behind the data. With 20 bytes left, a length of 8 needs 12 of the 12 after
    // the chunk header and passes; a length of 9 fails. Nothing behind the header is read until
    // this holds.
    if (std::uint64_t{length} + 4 > left - 8) {
      Fail("truncated file (" + name + " chunk of " + std::to_string(length) + " bytes, only " +
           std::to_string(left - 8) + " left)");
    }
    chunk.data = file_.subspan(pos_ + 8, length);
    // The CRC covers the type and the data but not the length field, hence p + 4 and length + 4.
    const auto crc = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), p + 4, length + 4));
    if (crc != ReadBig32(p + 8 + length)) Fail("bad CRC in " + name + " chunk");
    // 12 is length, type and CRC at 4 bytes each. The check above keeps the new position at or
    // before the file's end.
    pos_ += std::size_t{length} + 12;
    return chunk;
  }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t pos_;
};

bool ValidBitDepth(PngColorType type, int depth) {
  switch (type) {
    case PngColorType::kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case PngColorType::kPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case PngColorType::kRgb:
    case PngColorType::kGreyAlpha:
    case PngColorType::kRgbAlpha:
      return depth == 8 || depth == 16;
  }
  return false;
}

std::string SizeText(std::uint32_t width, std::uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// Works from raw numbers to typed ones: size limits are tested before the casts to int, and the
// layout is computed only from a header whose fields have all passed.
PngHeader ParseHeader(std::span<const std::uint8_t> data) {
  if (data.size() != 13) Fail("bad IHDR chunk length " + std::to_string(data.size()) + " (expected 13)");
  const std::uint32_t width = ReadBig32(data.data());
  const std::uint32_t height = ReadBig32(data.data() + 4);
  const int depth = data[8];
  const int type = data[9];
  if (width == 0 || height == 0) Fail("invalid image size " + SizeText(width, height));
  if (width > kMaxDimension || height > kMaxDimension) {
    Fail("image too large: " + SizeText(width, height) + " (limit " + std::to_string(kMaxDimension) + ")");
  }
  // Tested as a number first, so that the cast below yields one of the named colour types.
  if (type != 0 && type != 2 && type != 3 && type != 4 && type != 6) Fail("invalid colour type " + std::to_string(type));
  PngHeader header;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  header.bitDepth = depth;
  header.colorType = static_cast<PngColorType>(type);
  if (!ValidBitDepth(header.colorType, depth)) {
    Fail("invalid bit depth " + std::to_string(depth) + " for colour type " + std::to_string(type));
  }
  if (data[10] != 0) Fail("unknown compression method " + std::to_string(data[10]));
  if (data[11] != 0) Fail("unknown filter method " + std::to_string(data[11]));
  if (data[12] > 1) Fail("unknown interlace method " + std::to_string(data[12]));
  header.interlaced = data[12] == 1;
  const ImageLayout layout = ComputeLayout(header);
  // The limit applies to the larger of the two sizes, so neither can exceed it.
  const std::uint64_t needed = std::max(layout.inflatedBytes, layout.rgbaBytes);
  if (needed > kMaxDecodedBytes) {
    // Rounded up to whole MiB: 1048577 bytes are reported as 2.
    Fail("image too large: " + SizeText(width, height) + " needs " + std::to_string((needed + (1 << 20) - 1) >> 20) +
         " MiB decoded (limit " + std::to_string(kMaxDecodedBytes >> 20) + " MiB)");
  }
  return header;
}

PngHeader ReadHeaderChunk(ChunkCursor& cursor) {
  const Chunk first = cursor.Next();
  if (first.type != kIhdr) Fail("missing IHDR chunk (the first chunk is " + TypeName(first.type) + ")");
  return ParseHeader(first.data);
}

bool IsGrey(PngColorType type) { return type == PngColorType::kGrey || type == PngColorType::kGreyAlpha; }

// Returns the number of entries. A palette longer than the bit depth can
// index is accepted; its surplus entries are unreachable.
int ReadPalette(PngContents& contents, std::span<const std::uint8_t> data) {
  const PngColorType type = contents.header.colorType;
  if (IsGrey(type)) Fail("PLTE chunk not allowed for colour type " + std::to_string(static_cast<int>(type)));
  if (data.empty() || data.size() % 3 != 0 || data.size() > 256 * 3) {
    Fail("bad PLTE chunk length " + std::to_string(data.size()));
  }
  const int entries = static_cast<int>(data.size() / 3);
  // Indexes beyond the palette's end stay opaque black.
  for (std::size_t i = 0; i < 256; ++i) {
    std::uint8_t* rgba = contents.palette.data() + i * 4;
    if (i < static_cast<std::size_t>(entries)) {
      rgba[0] = data[i * 3];
      rgba[1] = data[i * 3 + 1];
      rgba[2] = data[i * 3 + 2];
    }
    // Sets all 256 alphas, which would wipe out earlier tRNS values; for palette images
    // ReadTransparency therefore insists on PLTE first.
    rgba[3] = 255;
  }
  return entries;
}

// For a palette, writes alpha into the leading entries, and those past the chunk's end keep the
// 255 set by ReadPalette. For grey and RGB, stores one colour to be matched instead.
void ReadTransparency(PngContents& contents, std::span<const std::uint8_t> data, int paletteEntries) {
  const PngHeader& header = contents.header;
  const int type = static_cast<int>(header.colorType);
  const std::string length = std::to_string(data.size());
  switch (header.colorType) {
    case PngColorType::kGreyAlpha:
    case PngColorType::kRgbAlpha:
      Fail("tRNS chunk not allowed for colour type " + std::to_string(type) + " (it has an alpha channel)");
    case PngColorType::kPalette:
      // Zero can only mean that no PLTE was read, since ReadPalette refuses an empty one.
      if (paletteEntries == 0) Fail("tRNS chunk before PLTE");
      // Longer than the palette is refused rather than cut short.
      if (data.empty() || data.size() > static_cast<std::size_t>(paletteEntries)) {
        Fail("bad tRNS chunk length " + length + " for a palette of " + std::to_string(paletteEntries) + " entries");
      }
      for (std::size_t i = 0; i < data.size(); ++i) contents.palette[i * 4 + 3] = data[i];
      return;
    case PngColorType::kGrey:
    case PngColorType::kRgb: {
      const std::size_t samples = header.colorType == PngColorType::kGrey ? 1 : 3;
      if (data.size() != samples * 2) {
        Fail("bad tRNS chunk length " + length + " for colour type " + std::to_string(type) + " (expected " +
             std::to_string(samples * 2) + ")");
      }
      // Only the low bit-depth bits of each sample count.
      const auto mask = static_cast<std::uint16_t>((1u << header.bitDepth) - 1);
      // At depth 4 the mask is 15, so a stored 0x0123 becomes 3; at depth 16 it is 65535 and
      // changes nothing.
      for (std::size_t i = 0; i < samples; ++i) {
        contents.transparentColour[i] = static_cast<std::uint16_t>(ReadBig16(data.data() + i * 2) & mask);
      }
      contents.hasTransparentColour = true;
      return;
    }
  }
}

}  // namespace

PngContents ReadChunks(std::span<const std::uint8_t> file) {
  CheckSignature(file);
  ChunkCursor cursor(file);
  PngContents contents;
  contents.header = ReadHeaderChunk(cursor);
  const bool palette = contents.header.colorType == PngColorType::kPalette;
  int paletteEntries = 0;
  bool seenPalette = false;
  bool seenTransparency = false;
  bool seenImageData = false;
  bool previousWasImageData = false;
  for (;;) {
    // Asked before Next, so a file ending cleanly between chunks is reported as lacking one, and
    // only a partial chunk as truncated.
    if (cursor.AtEnd()) Fail(seenImageData ? "missing IEND chunk" : "missing IDAT chunk");
    const Chunk chunk = cursor.Next();
    switch (chunk.type) {
      case kIhdr:
        Fail("duplicate IHDR chunk");
      case kPlte:
        if (seenImageData) Fail("PLTE chunk after IDAT");
        if (seenPalette) Fail("duplicate PLTE chunk");
        paletteEntries = ReadPalette(contents, chunk.data);
        seenPalette = true;
        break;
      case kTrns:
        if (seenImageData) Fail("tRNS chunk after IDAT");
        if (seenTransparency) Fail("duplicate tRNS chunk");
        ReadTransparency(contents, chunk.data, paletteEntries);
        seenTransparency = true;
        break;
      case kIdat:
        // Any other chunk in between clears previousWasImageData, so IDAT, tEXt, IDAT fails at the
        // second IDAT.
        if (seenImageData && !previousWasImageData) Fail("IDAT chunks are not consecutive");
        if (palette && !seenPalette) Fail("missing PLTE chunk (required for colour type 3)");
        contents.imageData.push_back(chunk.data);
        contents.imageDataBytes += chunk.data.size();
        seenImageData = true;
        break;
      case kIend:
        if (!seenImageData) Fail("missing IDAT chunk");
        if (!chunk.data.empty()) Fail("bad IEND chunk length " + std::to_string(chunk.data.size()));
        // Whatever follows IEND is not part of the picture.
        return contents;
      default:
        // Bit 5 of the first letter clear (upper case) marks a chunk needed
        // to show the picture: one we do not know cannot be skipped.
        if ((chunk.type & 0x20000000u) == 0) Fail("unknown critical chunk \"" + TypeName(chunk.type) + "\"");
        // Unknown optional chunks are skipped, though Next has already checked their CRC.
        break;
    }
    previousWasImageData = chunk.type == kIdat;
  }
}

}  // namespace png_internal

// Looks no further than the first chunk, so success here does not mean that ReadChunks will accept
// the file.
PngHeader ReadPngHeader(std::span<const std::uint8_t> file) {
  png_internal::CheckSignature(file);
  png_internal::ChunkCursor cursor(file);
  return png_internal::ReadHeaderChunk(cursor);
}

const char* PngColorTypeName(PngColorType type) {
  switch (type) {
    case PngColorType::kGrey:
      return "grey";
    case PngColorType::kRgb:
      return "RGB";
    case PngColorType::kPalette:
      return "palette";
    case PngColorType::kGreyAlpha:
      return "grey with alpha";
    case PngColorType::kRgbAlpha:
      return "RGB with alpha";
  }
  return "unknown";
}

}  // namespace pinewick
