#include "imaging/resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick {
namespace {

// Weights are fixed-point with 14 fractional bits, and the first pass keeps 6
// for the second: weights and kept values then fit 16 bits (the cubic's
// overshoot included), so both passes multiply pairs of 16-bit lanes into 32-bit
// sums, and the precision is still fine enough for any shrink a skin sees.
constexpr int kWeightBits = 14;
constexpr std::int32_t kOne = 1 << kWeightBits;
constexpr int kKeptBits = 6;
constexpr int kFirstShift = kWeightBits - kKeptBits;
constexpr int kSecondShift = kWeightBits + kKeptBits;

// The cubic's phase in 1/4096 pixel: its weights are then exact integers.
constexpr int kPhaseBits = 12;
constexpr std::int64_t kPhases = std::int64_t{1} << kPhaseBits;

// Output pixel i takes the source pixels first[i] .. first[i] + count[i] - 1
// with the weights from offset[i] on. Border taps are already folded into the
// end pixels, so every run lies inside the source.
struct Taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<int> offset;
  std::vector<std::int32_t> weights;

  void Add(int start, const std::int32_t* w, int n) {
    first.push_back(start);
    count.push_back(n);
    offset.push_back(static_cast<int>(weights.size()));
    weights.insert(weights.end(), w, w + n);
  }
};

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Area average: output j covers source [j * s / d, (j + 1) * s / d). In units
// of 1 / d pixel that is [j * s, (j + 1) * s), a pixel i is [i * d, (i + 1) * d)
// and the overlaps sum to s. Weights get kOne * overlap / s apportioned by
// largest remainder, so they sum to kOne exactly.
Taps BoxTaps(int s, int d) {
  Taps taps;
  std::vector<std::int32_t> w;
  std::vector<std::int64_t> remainder;
  std::vector<std::size_t> order;
  for (int j = 0; j < d; ++j) {
    const std::int64_t lo = std::int64_t{j} * s;
    const std::int64_t hi = lo + s;
    const int i0 = static_cast<int>(lo / d);
    const int i1 = static_cast<int>((hi + d - 1) / d);
    w.clear();
    remainder.clear();
    std::int32_t sum = 0;
    for (int i = i0; i < i1; ++i) {
      const std::int64_t overlap = std::min(hi, std::int64_t{i + 1} * d) - std::max(lo, std::int64_t{i} * d);
      const std::int64_t scaled = overlap * kOne;
      w.push_back(static_cast<std::int32_t>(scaled / s));
      remainder.push_back(scaled % s);
      sum += w.back();
    }
    // Fewer units are missing than there are taps; ties go to the first.
    order.resize(w.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    const auto missing = static_cast<std::ptrdiff_t>(kOne - sum);
    std::partial_sort(order.begin(), order.begin() + missing, order.end(), [&](std::size_t a, std::size_t b) {
      return remainder[a] != remainder[b] ? remainder[a] > remainder[b] : a < b;
    });
    for (std::ptrdiff_t k = 0; k < missing; ++k) ++w[order[static_cast<std::size_t>(k)]];
    taps.Add(i0, w.data(), static_cast<int>(w.size()));
  }
  return taps;
}

// Catmull-Rom weights of taps -1, 0, 1, 2 at phase t = p / 4096, as
// integers over 2 * 4096^3, rounded to kOne; the largest takes what rounding
// lost.
void CubicWeights(std::int64_t p, std::int32_t out[4]) {
  const std::int64_t u = kPhases;
  const std::int64_t p2 = p * p, p3 = p2 * p, u2 = u * u, u3 = u2 * u;
  const std::int64_t exact[4] = {
      -p3 + 2 * p2 * u - p * u2,
      3 * p3 - 5 * p2 * u + 2 * u3,
      -3 * p3 + 4 * p2 * u + p * u2,
      p3 - p2 * u,
  };
  constexpr int shift = 3 * kPhaseBits + 1 - kWeightBits;
  std::int32_t sum = 0;
  for (int k = 0; k < 4; ++k) {
    out[k] = static_cast<std::int32_t>((exact[k] + (std::int64_t{1} << (shift - 1))) >> shift);
    sum += out[k];
  }
  out[p < u / 2 ? 1 : 2] += kOne - sum;
}

// Output j samples source position x = ((2j + 1) * s - d) / (2d).
Taps CubicTaps(int s, int d) {
  Taps taps;
  for (int j = 0; j < d; ++j) {
    const std::int64_t num = (2 * std::int64_t{j} + 1) * s - d;
    const std::int64_t den = 2 * std::int64_t{d};
    std::int64_t base = FloorDiv(num, den);
    std::int64_t phase = ((num - base * den) * kPhases * 2 + den) / (2 * den);
    if (phase == kPhases) {
      ++base;
      phase = 0;
    }
    std::int32_t cubic[4];
    CubicWeights(phase, cubic);
    // Taps outside the source repeat the border pixel: fold their weight in.
    const int lo = static_cast<int>(std::clamp<std::int64_t>(base - 1, 0, s - 1));
    const int hi = static_cast<int>(std::clamp<std::int64_t>(base + 2, 0, s - 1));
    std::int32_t w[4] = {};
    for (int k = 0; k < 4; ++k) {
      const auto i = static_cast<int>(std::clamp<std::int64_t>(base - 1 + k, 0, s - 1));
      w[i - lo] += cubic[k];
    }
    taps.Add(lo, w, hi - lo + 1);
  }
  return taps;
}

Taps TapsFor(int s, int d) {
  if (d < s) return BoxTaps(s, d);
  if (d > s) return CubicTaps(s, d);
  Taps taps;
  for (int j = 0; j < d; ++j) taps.Add(j, &kOne, 1);
  return taps;
}

std::uint8_t ToByte(std::int32_t sum) {
  return static_cast<std::uint8_t>(std::clamp((sum + (1 << (kSecondShift - 1))) >> kSecondShift, 0, 255));
}

std::int16_t Kept(std::int32_t sum) {
  return static_cast<std::int16_t>((sum + (1 << (kFirstShift - 1))) >> kFirstShift);
}

// The column pass of one output row: `count` source rows with their weights
// into `count` values with kKeptBits fractional bits.
void FilterColumns(const std::uint8_t* const* rows, const std::int32_t* w, int count, std::size_t values,
                   std::int16_t* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time, two rows per step: a byte of each interleaved
  // in 16-bit lanes, multiplied by the pair of weights and summed (pmaddwd).
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi32(1 << (kFirstShift - 1));
  for (; i + 16 <= values; i += 16) {
    __m128i sum[4] = {zero, zero, zero, zero};
    for (int k = 0; k < count; k += 2) {
      const bool pair = k + 1 < count;
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[pair ? k + 1 : k] + i));
      const std::uint32_t wb = pair ? static_cast<std::uint32_t>(w[k + 1]) : 0;
      const __m128i weights = _mm_set1_epi32(static_cast<int>(wb << 16 | (static_cast<std::uint32_t>(w[k]) & 0xFFFF)));
      const __m128i aLo = _mm_unpacklo_epi8(a, zero), aHi = _mm_unpackhi_epi8(a, zero);
      const __m128i bLo = _mm_unpacklo_epi8(b, zero), bHi = _mm_unpackhi_epi8(b, zero);
      sum[0] = _mm_add_epi32(sum[0], _mm_madd_epi16(_mm_unpacklo_epi16(aLo, bLo), weights));
      sum[1] = _mm_add_epi32(sum[1], _mm_madd_epi16(_mm_unpackhi_epi16(aLo, bLo), weights));
      sum[2] = _mm_add_epi32(sum[2], _mm_madd_epi16(_mm_unpacklo_epi16(aHi, bHi), weights));
      sum[3] = _mm_add_epi32(sum[3], _mm_madd_epi16(_mm_unpackhi_epi16(aHi, bHi), weights));
    }
    for (__m128i& v : sum) v = _mm_srai_epi32(_mm_add_epi32(v, half), kFirstShift);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(sum[0], sum[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_packs_epi32(sum[2], sum[3]));
  }
#endif
  for (; i < values; ++i) {
    std::int32_t sum = 0;
    for (int k = 0; k < count; ++k) sum += rows[k][i] * w[k];
    out[i] = Kept(sum);
  }
}

// The row pass: one target row from the column pass's values (4 a pixel).
void FilterRow(const std::int16_t* values, const Taps& taps, std::uint8_t* out, int width) {
  for (int x = 0; x < width; ++x, out += kBytesPerPixel) {
    const auto xi = static_cast<std::size_t>(x);
    const std::int32_t* w = taps.weights.data() + taps.offset[xi];
    const std::int16_t* v = values + static_cast<std::ptrdiff_t>(taps.first[xi]) * 4;
    const int n = taps.count[xi];
    std::int32_t sum[4] = {};
#if defined(__SSE2__)
    // Two pixels per step, their channels interleaved: b0 b1 g0 g1 r0 r1 a0 a1.
    __m128i acc = _mm_setzero_si128();
    for (int k = 0; k < n; k += 2, v += 8) {
      const bool pair = k + 1 < n;
      const __m128i p0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
      const __m128i p1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair ? v + 4 : v));
      const std::uint32_t w1 = pair ? static_cast<std::uint32_t>(w[k + 1]) : 0;
      const __m128i weights = _mm_set1_epi32(static_cast<int>(w1 << 16 | (static_cast<std::uint32_t>(w[k]) & 0xFFFF)));
      acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_unpacklo_epi16(p0, p1), weights));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sum), acc);
#else
    for (int k = 0; k < n; ++k, v += 4)
      for (int c = 0; c < 4; ++c) sum[c] += v[c] * w[k];
#endif
    const std::uint8_t alpha = ToByte(sum[kAlpha]);
    out[kBlue] = std::min(ToByte(sum[kBlue]), alpha);
    out[kGreen] = std::min(ToByte(sum[kGreen]), alpha);
    out[kRed] = std::min(ToByte(sum[kRed]), alpha);
    out[kAlpha] = alpha;
  }
}

}  // namespace

// Columns first, one output row at a time, so the only scratch is one source
// row of kept values; for the sizes here it costs the same as rows first.
void ResamplePremultiplied(const Surface& source, int width, int height, Surface& target) {
  if (width <= 0 || height <= 0 || source.Empty()) {
    target.Resize(0, 0);
    return;
  }
  if (width == source.Width() && height == source.Height()) {
    if (&target != &source) target = source;
    return;
  }
  if (&target == &source) {
    const Surface copy = source;
    ResamplePremultiplied(copy, width, height, target);
    return;
  }
  const Taps columns = TapsFor(source.Height(), height);
  const Taps rows = TapsFor(source.Width(), width);
  target.Resize(width, height);
  const std::size_t rowValues = static_cast<std::size_t>(source.Width()) * kBytesPerPixel;
  std::vector<std::int16_t> kept(rowValues);
  std::vector<const std::uint8_t*> lines;
  for (int y = 0; y < height; ++y) {
    const auto yi = static_cast<std::size_t>(y);
    lines.clear();
    for (int k = 0; k < columns.count[yi]; ++k) lines.push_back(source.ScanLine(columns.first[yi] + k));
    FilterColumns(lines.data(), columns.weights.data() + columns.offset[yi], columns.count[yi], rowValues,
                  kept.data());
    FilterRow(kept.data(), rows, target.ScanLine(y), width);
  }
}

}  // namespace pinewick
