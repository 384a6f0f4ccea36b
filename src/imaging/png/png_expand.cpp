/*
 * Turns unfiltered PNG rows into 8-bit RGBA and, for the types with an alpha channel, a separate
 * alpha plane. ExpandPixels builds one RowExpander per picture, whose constructor takes over the
 * transparent colour and prepares a lookup table, then passes it one row at a time. A single-pass
 * picture is written straight to the output, while Adam7 rows are expanded into a scratch row and
 * scattered from there. The expander does not change after construction, so no row depends on
 * another.
 */
#include "imaging/png/png_expand.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick::png_internal {
namespace {

using Byte = std::uint8_t;

// PNG stores 16-bit samples high byte first: 0x12 0x34 reads as 0x1234.
std::uint16_t Read16(const Byte* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The fourth byte of each of n RGBA pixels.
void CopyAlpha(const Byte* rgba, std::size_t n, Byte* alpha) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    __m128i quarters[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + (i + k * 4) * 4));
      // On this little-endian target alpha is the top byte of each 32-bit pixel, so the logical
      // shift leaves just its value, 0 to 255.
      quarters[k] = _mm_srli_epi32(pixels, 24);
    }
    // Both packing steps saturate, but values up to 255 pass through unchanged and in pixel order.
    const __m128i words = _mm_packus_epi16(_mm_packs_epi32(quarters[0], quarters[1]),
                                           _mm_packs_epi32(quarters[2], quarters[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(alpha + i), words);
  }
#endif
  // Finishes what the 16-pixel steps leave, the last 5 of 37 for instance, or does the whole row
  // without SSE2.
  for (; i < n; ++i) alpha[i] = rgba[i * 4 + 3];
}

// Converts one row of one colour type and depth. Samples of 16 bits keep
// their high byte; the transparent colour is compared before that.
class RowExpander {
 public:
  explicit RowExpander(const PngContents& contents)
      : type_(contents.header.colorType),
        depth_(contents.header.bitDepth),
        keyed_(contents.hasTransparentColour),
        key_(contents.transparentColour) {
    if (type_ == PngColorType::kPalette) {
      // All 256 entries are copied, so an index of up to 8 bits cannot reach outside the table.
      std::memcpy(table_.data(), contents.palette.data(), table_.size());
    } else if (type_ == PngColorType::kGrey && depth_ <= 8) {
      // Bit replication: the factor is 255, 85, 17 or 1 for 1, 2, 4 or 8 bits.
      const int levels = 1 << depth_;
      // Depth 2 has 4 levels and a scale of 85, so sample 2 becomes 170 (0xAA).
      const int scale = 255 / (levels - 1);
      for (int v = 0; v < levels; ++v) {
        Byte* entry = table_.data() + static_cast<std::size_t>(v) * 4;
        entry[0] = entry[1] = entry[2] = static_cast<Byte>(v * scale);
        // v is the raw sample, so the key is compared before scaling.
        entry[3] = keyed_ && v == key_[0] ? 0 : 255;
      }
    }
  }

  // Writes count RGBA pixels; alpha is filled for the two types with an alpha channel and left
  // untouched for the others.
  void Expand(const Byte* src, int count, Byte* rgba, Byte* alpha) const {
    const auto n = static_cast<std::size_t>(count);
    switch (type_) {
      case PngColorType::kGrey:
        // Grey of 8 bits or less shares the palette's lookup, as the constructor has put its
        // finished pixels in the same table.
        if (depth_ == 16) return Grey16(src, n, rgba);
        [[fallthrough]];
      case PngColorType::kPalette:
        switch (depth_) {
          case 1:
            return Lookup<1>(src, n, rgba);
          case 2:
            return Lookup<2>(src, n, rgba);
          case 4:
            return Lookup<4>(src, n, rgba);
          default:
            return Lookup<8>(src, n, rgba);
        }
      case PngColorType::kRgb:
        return depth_ == 16 ? Rgb16(src, n, rgba) : Rgb8(src, n, rgba);
      case PngColorType::kGreyAlpha:
        return depth_ == 16 ? GreyAlpha<2>(src, n, rgba, alpha) : GreyAlpha<1>(src, n, rgba, alpha);
      case PngColorType::kRgbAlpha:
        return depth_ == 16 ? RgbAlpha<2>(src, n, rgba, alpha) : RgbAlpha<1>(src, n, rgba, alpha);
    }
  }

 private:
  // Replaces packed indexes or grey samples with table entries. Counting pixels rather than bytes
  // leaves the padding bits at a row's end unused.
  template <int Depth>
  void Lookup(const Byte* src, std::size_t n, Byte* rgba) const {
    constexpr int kPerByte = 8 / Depth;
    constexpr unsigned kMask = (1u << Depth) - 1;
    for (std::size_t i = 0; i < n; ++i) {
      // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 is in byte 1 with shift 8
      // - 2 - 1 * 2 = 4, so bits 5 and 4 are taken.
      const unsigned shift = 8 - Depth - static_cast<unsigned>(i % kPerByte) * Depth;
      const unsigned index = (src[i / kPerByte] >> shift) & kMask;
      std::memcpy(rgba + i * 4, table_.data() + index * 4, 4);
    }
  }

  void Grey16(const Byte* src, std::size_t n, Byte* rgba) const {
    for (std::size_t i = 0; i < n; ++i, src += 2, rgba += 4) {
      rgba[0] = rgba[1] = rgba[2] = src[0];
      // Comparing both bytes keeps 0x1235 opaque when the key is 0x1234, though both are stored as
      // 0x12.
      rgba[3] = keyed_ && Read16(src) == key_[0] ? 0 : 255;
    }
  }

  void Rgb8(const Byte* src, std::size_t n, Byte* rgba) const {
    if (!keyed_) {
      for (std::size_t i = 0; i < n; ++i, src += 3, rgba += 4) {
        rgba[0] = src[0];
        rgba[1] = src[1];
        rgba[2] = src[2];
        rgba[3] = 255;
      }
      return;
    }
    for (std::size_t i = 0; i < n; ++i, src += 3, rgba += 4) {
      rgba[0] = src[0];
      rgba[1] = src[1];
      rgba[2] = src[2];
      // All three samples must match; a pixel that shares only two with the key stays opaque.
      rgba[3] = src[0] == key_[0] && src[1] == key_[1] && src[2] == key_[2] ? 0 : 255;
    }
  }

  void Rgb16(const Byte* src, std::size_t n, Byte* rgba) const {
    for (std::size_t i = 0; i < n; ++i, src += 6, rgba += 4) {
      rgba[0] = src[0];
      rgba[1] = src[2];
      rgba[2] = src[4];
      const bool transparent = keyed_ && Read16(src) == key_[0] && Read16(src + 2) == key_[1] && Read16(src + 4) == key_[2];
      rgba[3] = transparent ? 0 : 255;
    }
  }

  template <int SampleBytes>
  static void GreyAlpha(const Byte* src, std::size_t n, Byte* rgba, Byte* alpha) {
    for (std::size_t i = 0; i < n; ++i, src += 2 * SampleBytes, rgba += 4) {
      rgba[0] = rgba[1] = rgba[2] = src[0];
      rgba[3] = src[SampleBytes];
      if (alpha != nullptr) alpha[i] = src[SampleBytes];
    }
  }

  template <int SampleBytes>
  static void RgbAlpha(const Byte* src, std::size_t n, Byte* rgba, Byte* alpha) {
    if constexpr (SampleBytes == 1) {
      // Samples of 8 bits are already in the output's layout.
      std::memcpy(rgba, src, n * 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        rgba[i * 4] = src[i * 8];
        rgba[i * 4 + 1] = src[i * 8 + 2];
        rgba[i * 4 + 2] = src[i * 8 + 4];
        rgba[i * 4 + 3] = src[i * 8 + 6];
      }
    }
    // Read back from the finished RGBA, where alpha is 8 bits at either source depth.
    if (alpha != nullptr) CopyAlpha(rgba, n, alpha);
  }

  PngColorType type_;
  int depth_;
  bool keyed_;
  std::array<std::uint16_t, 3> key_;
  // RGBA entries, filled only for palette images and for grey up to 8 bits. Low-depth grey fills
  // just its first levels, and the mask in Lookup keeps indexes within them.
  std::array<Byte, 256 * 4> table_{};
};

// Each row is stored behind one filter byte, hence the stride of rowBytes + 1 and the final + 1.
// With offset 0 and rowBytes 12, row 2 starts at 2 * 13 + 1 = 27.
const Byte* RowData(const Byte* data, const PassLayout& pass, int y) {
  return data + pass.offset + static_cast<std::size_t>(y) * (pass.rowBytes + 1) + 1;
}

}  // namespace

// Callers pass alpha only for colour types with an alpha channel, because Expand writes it for no
// others.
void ExpandPixels(const std::uint8_t* unfiltered, const ImageLayout& layout, const PngContents& contents,
                  std::uint8_t* rgba, std::uint8_t* alpha) {
  const RowExpander expander(contents);
  const auto width = static_cast<std::size_t>(contents.header.width);
  if (layout.passCount == 1) {
    const PassLayout& pass = layout.passes[0];
    for (int y = 0; y < pass.height; ++y) {
      const std::size_t first = static_cast<std::size_t>(y) * width;
      expander.Expand(RowData(unfiltered, pass, y), pass.width, rgba + first * 4, alpha != nullptr ? alpha + first : nullptr);
    }
    return;
  }
  // Interlaced: each pass row goes through a scratch row, then out to every
  // dx-th pixel of its picture row.
  const auto scratch = std::make_unique_for_overwrite<Byte[]>(width * 5);
  // The 5 bytes per pixel are 4 of RGBA followed by a plane of alpha. No pass is wider than the
  // picture, so its rows fit.
  Byte* rowRgba = scratch.get();
  Byte* rowAlpha = scratch.get() + width * 4;
  for (int p = 0; p < layout.passCount; ++p) {
    const PassLayout& pass = layout.passes[static_cast<std::size_t>(p)];
    // Small pictures leave some passes without pixels: a 1 x 1 picture has only the first.
    if (pass.width == 0 || pass.height == 0) continue;
    for (int y = 0; y < pass.height; ++y) {
      expander.Expand(RowData(unfiltered, pass, y), pass.width, rowRgba, alpha != nullptr ? rowAlpha : nullptr);
      // For a pass with x0 = 4, y0 = 0 and steps of 8 in a picture 20 wide, row 1 starts at 8 * 20
      // + 4 = 164, and its next pixel goes to 172.
      const std::size_t first =
          static_cast<std::size_t>(pass.y0 + y * pass.dy) * width + static_cast<std::size_t>(pass.x0);
      const auto step = static_cast<std::size_t>(pass.dx);
      for (std::size_t x = 0; x < static_cast<std::size_t>(pass.width); ++x) {
        std::memcpy(rgba + (first + x * step) * 4, rowRgba + x * 4, 4);
      }
      if (alpha != nullptr) {
        for (std::size_t x = 0; x < static_cast<std::size_t>(pass.width); ++x) alpha[first + x * step] = rowAlpha[x];
      }
    }
  }
}

}  // namespace pinewick::png_internal
