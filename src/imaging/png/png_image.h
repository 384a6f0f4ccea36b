#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "imaging/png/png_buffer.h"
#include "imaging/surface.h"

namespace pinewick {

namespace png_internal {
struct DecodeScratch;
}

// The scoped kGrey cannot clash with the colour kGrey, but gcc's -Wshadow
// still reports it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class PngColorType : std::uint8_t { kGrey = 0, kRgb = 2, kPalette = 3, kGreyAlpha = 4, kRgbAlpha = 6 };
#pragma GCC diagnostic pop

// A decoded PNG picture. Every colour type and bit depth is read; the pixels
// are kept as 8-bit RGBA whatever the file held.
//
// Conversion rules (the same results libpng gives with expand, strip_16,
// gray_to_rgb, tRNS_to_alpha and an opaque filler):
// - 16-bit samples keep their high byte.
// - Grey below 8 bits is scaled by bit replication (4-bit 0xA -> 0xAA).
// - A grey or RGB transparency chunk marks one colour, compared at the
//   file's full depth (16 bits included) before any reduction; only its low
//   bit-depth bits count. Matching pixels get alpha 0, all others 255.
// - Palette alpha comes from the transparency chunk; entries beyond its end
//   are opaque. A pixel index beyond the palette's end is opaque black (as
//   libpng 1.6 draws it). A palette longer than the bit depth can index is
//   accepted.
// - Gamma, colour profiles and the other ancillary chunks are ignored: no
//   colour management.
//
// Refused, with an error naming the fault: a bad CRC in any chunk, an
// unknown critical chunk, IHDR not first, a palette image without PLTE, PLTE
// in a grey image, a tRNS chunk longer than the palette or in an image with an
// alpha channel, PLTE or tRNS after the image data, IDAT chunks not in one
// run, a missing IEND, image data that inflates to fewer or more bytes than
// the header implies, an unknown filter type, and pictures wider or taller
// than 16384 pixels or needing more than 256 MiB decoded (checked before
// anything is allocated for them). Bytes after IEND, or after the end of the
// compressed stream, are ignored.
//
// Loading again into the same image reuses its buffers (the pixels and the
// decoder's own), which grow only when a larger picture comes and are given
// back only when the image is destroyed.
class PngImage {
 public:
  PngImage();
  ~PngImage();
  PngImage(PngImage&&) noexcept;
  PngImage& operator=(PngImage&&) noexcept;

  // Both throw pinewick::Error naming the fault (and, for files, the path).
  // A failed load leaves the image empty, as if just made: 0 x 0, colour type
  // grey, bit depth 0, no pixels (Rgba() empty, AlphaScanline() nullptr).
  // Nothing of the picture held before, nor of the one that failed, can be
  // reached.
  void LoadFromFile(const std::string& path);
  void LoadFromMemory(std::span<const std::uint8_t> data);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PngColorType ColorType() const { return colorType_; }
  int BitDepth() const { return bitDepth_; }
  bool Interlaced() const { return interlaced_; }

  // Colour types 4 and 6 only (nullptr otherwise, and for rows outside the
  // image): one 8-bit alpha byte per pixel of row y.
  const std::uint8_t* AlphaScanline(int y) const;

  // Straight (not premultiplied) 8-bit RGBA, rows from the top. Valid until
  // the next load.
  std::span<const std::uint8_t> Rgba() const { return {rgba_.Data(), rgbaBytes_}; }

  // Composites the picture over what the caller just filled `target` with,
  // top-left aligned; parts beyond the target are clipped. Per colour channel,
  // with s the picture's value, f the fill's and a the pixel's alpha:
  //   floor((s * a + f * (255 - a) + 255) / 256)
  // which is s for a = 255 and f for a = 0. Alpha bytes of the target are not
  // touched.
  void Draw(Surface& target) const;

 private:
  void Forget();

  int width_ = 0;
  int height_ = 0;
  PngColorType colorType_ = PngColorType::kGrey;
  int bitDepth_ = 0;
  bool interlaced_ = false;
  bool hasAlpha_ = false;      // colour types 4 and 6
  std::size_t rgbaBytes_ = 0;  // of rgba_ that belong to the picture
  png_internal::GrowOnlyBuffer rgba_;
  png_internal::GrowOnlyBuffer alpha_;
  std::unique_ptr<png_internal::DecodeScratch> scratch_;  // made by the first load
};

}  // namespace pinewick
