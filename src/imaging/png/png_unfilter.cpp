#include "imaging/png/png_unfilter.h"

#include <array>
#include <cstddef>
#include <string>

#include "base/error.h"
#include "imaging/png/png_paeth_simd.h"

namespace pinewick::png_internal {
namespace {

using Byte = std::uint8_t;

// The stride is a template argument, and Sub, Average and Paeth carry each
// channel's left (and upper-left) byte in locals: every channel is its own
// dependency chain, kept in registers rather than reloaded from the row.
// Rows hold whole pixels, so n is a multiple of Stride.
template <std::size_t Stride>
void UnfilterSub(Byte* row, std::size_t n) {
#if PINEWICK_PNG_SIMD_PAETH
  // Four RGBA pixels a step: a running sum within the register in two
  // shifted adds, then the last pixel of the step before added to all four.
  if constexpr (Stride == 4) {
    std::size_t i = 0;
    __m128i last = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
      x = _mm_add_epi8(x, _mm_slli_si128(x, 4));
      x = _mm_add_epi8(x, _mm_slli_si128(x, 8));
      x = _mm_add_epi8(x, last);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), x);
      last = _mm_shuffle_epi32(x, _MM_SHUFFLE(3, 3, 3, 3));
    }
    for (i = i < Stride ? Stride : i; i < n; ++i) row[i] = static_cast<Byte>(row[i] + row[i - Stride]);
    return;
  }
#endif
  std::array<Byte, Stride> left{};
  for (std::size_t i = 0; i + Stride <= n; i += Stride) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Stride; ++k) {
      left[k] = static_cast<Byte>(row[i + k] + left[k]);
      row[i + k] = left[k];
    }
  }
}

void UnfilterUp(Byte* row, const Byte* prior, std::size_t n) {
  std::size_t i = 0;
#if PINEWICK_PNG_SIMD_PAETH
  // gcc at -O2 leaves this loop scalar: row and prior might overlap.
  for (; i + 16 <= n; i += 16) {
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), sum);
  }
#endif
  for (; i < n; ++i) row[i] = static_cast<Byte>(row[i] + prior[i]);
}

template <std::size_t Stride>
void UnfilterAverage(Byte* row, const Byte* prior, std::size_t n) {
  std::array<unsigned, Stride> left{};
  for (std::size_t i = 0; i + Stride <= n; i += Stride) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Stride; ++k) {
      left[k] = static_cast<Byte>(row[i + k] + ((left[k] + prior[i + k]) >> 1));
      row[i + k] = static_cast<Byte>(left[k]);
    }
  }
}

template <std::size_t Stride>
void UnfilterAverageFirstRow(Byte* row, std::size_t n) {
  for (std::size_t i = Stride; i < n; ++i) row[i] = static_cast<Byte>(row[i] + (row[i - Stride] >> 1));
}

// Picks whichever of left, up and upper-left is nearest to left + up -
// upper-left, ties in that order. Written with selects only: the choice is
// data-dependent and branches on it mispredict.
inline int PaethPredictor(int left, int up, int upLeft) {
  const int p = up - upLeft;
  const int q = left - upLeft;
  const int leftDistance = p < 0 ? -p : p;
  const int upDistance = q < 0 ? -q : q;
  const int upLeftDistance = p + q < 0 ? -(p + q) : p + q;
  const int nearer = upDistance < leftDistance ? up : left;
  const int nearest = upDistance < leftDistance ? upDistance : leftDistance;
  return upLeftDistance < nearest ? upLeft : nearer;
}

template <std::size_t Stride>
void UnfilterPaeth(Byte* row, const Byte* prior, std::size_t n) {
  std::array<int, Stride> left{};
  std::array<int, Stride> upLeft{};
  for (std::size_t i = 0; i + Stride <= n; i += Stride) {
#pragma GCC unroll 8
    for (std::size_t k = 0; k < Stride; ++k) {
      const int up = prior[i + k];
      left[k] = static_cast<Byte>(row[i + k] + PaethPredictor(left[k], up, upLeft[k]));
      row[i + k] = static_cast<Byte>(left[k]);
      upLeft[k] = up;
    }
  }
}

[[noreturn]] void FailFilter(int type, int row, int pass, bool interlaced) {
  std::string message = "bad filter type " + std::to_string(type) + " in row " + std::to_string(row);
  if (interlaced) message += " of interlace pass " + std::to_string(pass + 1);
  throw Error(message);
}

template <std::size_t Stride>
void UnfilterPass(Byte* data, const PassLayout& pass, int passIndex, bool interlaced) {
  const std::size_t n = pass.rowBytes;
  const auto rowAt = [&](int y) { return data + pass.offset + static_cast<std::size_t>(y) * (n + 1) + 1; };
  const Byte* prior = nullptr;  // the row above; none for the first
  for (int y = 0; y < pass.height; ++y) {
    Byte* row = rowAt(y);
    switch (row[-1]) {
      case 0:
        break;
      case 1:
        UnfilterSub<Stride>(row, n);
        break;
      case 2:
        if (prior != nullptr) UnfilterUp(row, prior, n);
        break;
      case 3:
        if (prior != nullptr) {
          UnfilterAverage<Stride>(row, prior, n);
        } else {
          UnfilterAverageFirstRow<Stride>(row, n);
        }
        break;
      case 4:
        // With no row above, Paeth always picks the left neighbour.
        if (prior == nullptr) {
          UnfilterSub<Stride>(row, n);
          break;
        }
#if PINEWICK_PNG_SIMD_PAETH
        if constexpr (Stride == 3 || Stride == 4) {
          if (y + 1 < pass.height && rowAt(y + 1)[-1] == 4) {
            Byte* next = rowAt(y + 1);
            UnfilterPaethPairSimd<Stride>(row, prior, next, n);
            prior = next;
            ++y;
            continue;
          }
        }
        if constexpr (Stride >= 3) {
          UnfilterPaethSimd<Stride>(row, prior, n);
          break;
        }
#endif
        UnfilterPaeth<Stride>(row, prior, n);
        break;
      default:
        FailFilter(row[-1], y, passIndex, interlaced);
    }
    prior = row;
  }
}

template <std::size_t Stride>
void UnfilterAll(Byte* data, const ImageLayout& layout) {
  for (int p = 0; p < layout.passCount; ++p) {
    const PassLayout& pass = layout.passes[static_cast<std::size_t>(p)];
    if (pass.width > 0 && pass.height > 0) UnfilterPass<Stride>(data, pass, p, layout.passCount > 1);
  }
}

}  // namespace

void Unfilter(std::uint8_t* data, const ImageLayout& layout) {
  switch (layout.filterStride) {
    case 1:
      return UnfilterAll<1>(data, layout);
    case 2:
      return UnfilterAll<2>(data, layout);
    case 3:
      return UnfilterAll<3>(data, layout);
    case 4:
      return UnfilterAll<4>(data, layout);
    case 6:
      return UnfilterAll<6>(data, layout);
    case 8:
      return UnfilterAll<8>(data, layout);
    default:
      throw Error("unsupported pixel size of " + std::to_string(layout.filterStride) + " bytes");
  }
}

}  // namespace pinewick::png_internal
