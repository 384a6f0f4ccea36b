#include "imaging/GBlur3.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "imaging/blur_planes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick {

TBlurKernel BlurKernel;

namespace {

constexpr int kMaxKernelSize = 100;
constexpr int kTapCount = 2 * kMaxKernelSize + 1;

// exp(x) from + - * / only: the C libraries of our compilers differ in the
// last bit of exp, and a weight must round to the same float everywhere.
// Good to about one unit in the last place of a double, far finer than the
// float the weights are stored in. Results below every float flush to 0.
double WeightExp(double x) {
  if (std::isnan(x)) return x;
  if (x < -150.0) return 0.0;
  if (x > 709.0) return HUGE_VAL;
  // x = k * ln 2 + r with |r| <= ln 2 / 2; the high part of ln 2 has its low
  // bits clear so that k * kLn2Hi is exact.
  constexpr double kInvLn2 = 0x1.71547652b82fep+0;
  constexpr double kLn2Hi = 0x1.62e42fee00000p-1;
  constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
  const double k = std::floor(x * kInvLn2 + 0.5);
  const double r = (x - k * kLn2Hi) - k * kLn2Lo;
  // Taylor series to r^13 / 13!: the truncation error is below 2^-57 here.
  double factorial = 1.0;
  double coefficients[14];
  for (int i = 0; i < 14; ++i) {
    if (i > 0) factorial *= i;
    coefficients[i] = 1.0 / factorial;
  }
  double p = coefficients[13];
  for (int i = 12; i >= 0; --i) p = p * r + coefficients[i];
  const auto exponent = static_cast<std::uint64_t>(static_cast<int>(k) + 1023);
  return p * std::bit_cast<double>(exponent << 52);
}

float ToFloat(double value) { return static_cast<float>(value); }

// 1.5 * 2^52: adding it leaves the integer nearest to v, halves to even
// under the default rounding mode, in the low bits of the mantissa.
constexpr double kRoundingBias = 0x1.8p52;

inline std::uint8_t RoundToByte(double v) {
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::bit_cast<std::uint64_t>(v + kRoundingBias)));
  return static_cast<std::uint8_t>(std::clamp<std::int32_t>(low, 0, 255));
}

// Weights of taps -size..size as doubles, tap n at w[n + size].
struct Taps {
  int size = 0;
  double w[kTapCount];
};

Taps LoadTaps(const TBlurKernel& kernel) {
  if (kernel.Size > kMaxKernelSize) {
    throw Error("blur kernel size " + std::to_string(kernel.Size) + " is above " + std::to_string(kMaxKernelSize));
  }
  Taps taps;
  taps.size = kernel.Size;
  for (int n = -taps.size; n <= taps.size; ++n) {
    taps.w[n + taps.size] = kernel.Weights[static_cast<std::size_t>(n + kBlurKernelCentre)];
  }
  return taps;
}

// The channels that are not 0 everywhere. A channel that is 0 all along
// blurs to 0, so it is skipped: the caption's shadow is black, which leaves
// only alpha to do.
struct Channels {
  explicit Channels(std::uint32_t used) {
    for (int c = 0; c < kBytesPerPixel; ++c) {
      if ((used >> (8 * c)) & 0xFF) index[count++] = c;
    }
  }
  int index[kBytesPerPixel] = {};
  int count = 0;
};

std::uint32_t UsedBits(const std::uint8_t* pixels, int count) {
  std::uint32_t used = 0;
  int j = 0;
#if defined(__SSE2__)
  __m128i any = _mm_setzero_si128();
  for (; j + 4 <= count; j += 4) {
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + j * kBytesPerPixel)));
  }
  any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(1, 0, 3, 2)));
  any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(2, 3, 0, 1)));
  used = static_cast<std::uint32_t>(_mm_cvtsi128_si32(any));
#endif
  for (; j < count; ++j) {
    std::uint32_t pixel;
    std::memcpy(&pixel, pixels + j * kBytesPerPixel, sizeof pixel);
    used |= pixel;
  }
  return used;
}

// One output byte from the taps' input bytes, tap t at input(t).
template <typename Input>
std::uint8_t BlurByte(const Taps& taps, Input input) {
  double sum = 0.0;
  for (int t = 0; t <= 2 * taps.size; ++t) sum += taps.w[t] * static_cast<double>(input(t));
  return RoundToByte(sum);
}

#if defined(__SSE2__)
// Four whole output pixels at a time, each channel in two double lanes per
// pair of pixels. Every lane adds the same products in the same order as
// BlurByte, so the bits agree. kFixedTaps > 0 unrolls a kernel of that many
// taps with its weights held in registers; 0 takes the count from the taps.
template <int kFixedTaps>
class QuadBlur {
 public:
  explicit QuadBlur(const Taps& taps) : count_(kFixedTaps > 0 ? kFixedTaps : 2 * taps.size + 1) {
    for (int t = 0; t < count_; ++t) weights_[t] = _mm_set1_pd(taps.w[t]);
  }

  // first(t): the first of the four pixels that tap t reads.
  template <typename First>
  __m128i Pixels(First first, const Channels& channels) const {
    __m128i pixels = _mm_setzero_si128();
    for (int k = 0; k < channels.count; ++k) {
      const __m128i shift = _mm_cvtsi32_si128(8 * channels.index[k]);
      __m128d low = _mm_setzero_pd();
      __m128d high = _mm_setzero_pd();
      const auto add = [&](int t) {
        const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first(t)));
        const __m128i values = _mm_and_si128(_mm_srl_epi32(loaded, shift), _mm_set1_epi32(0xFF));
        low = _mm_add_pd(low, _mm_mul_pd(weights_[t], _mm_cvtepi32_pd(values)));
        high = _mm_add_pd(high, _mm_mul_pd(weights_[t], _mm_cvtepi32_pd(_mm_shuffle_epi32(values, 0xEE))));
      };
      if constexpr (kFixedTaps > 0) {
        [&]<int... T>(std::integer_sequence<int, T...>) { (add(T), ...); }(std::make_integer_sequence<int, kFixedTaps>{});
      } else {
        for (int t = 0; t < count_; ++t) add(t);
      }
      pixels = _mm_or_si128(pixels, _mm_sll_epi32(Round(low, high), shift));
    }
    return pixels;
  }

 private:
  // The four sums rounded and saturated to 0..255, one per 32-bit lane. The
  // rounded integers sit in the low 32 bits of each biased double.
  static __m128i Round(__m128d low, __m128d high) {
    const __m128d bias = _mm_set1_pd(kRoundingBias);
    const __m128 lowBits = _mm_castpd_ps(_mm_add_pd(low, bias));
    const __m128 highBits = _mm_castpd_ps(_mm_add_pd(high, bias));
    const __m128i ints = _mm_castps_si128(_mm_shuffle_ps(lowBits, highBits, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i words = _mm_packs_epi32(ints, ints);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_packus_epi16(words, words), zero), zero);
  }

  int count_;
  __m128d weights_[kFixedTaps > 0 ? kFixedTaps : kTapCount];
};

// Runs `work` with the quad blur suited to the kernel: the widget's five
// taps unrolled, anything else looped.
template <typename Work>
void WithQuadBlur(const Taps& taps, Work work) {
  if (taps.size == 2) {
    work(QuadBlur<5>(taps));
  } else {
    work(QuadBlur<0>(taps));
  }
}
#endif

// Outputs [from, to) of a line, reading pixel clamp(j + n, 0, last);
// clamping is switched off where the caller knows it cannot bite. Inactive
// channels come out 0, as all their inputs are.
template <bool kClampLow, bool kClampHigh>
void BlurStretch(const std::uint8_t* line, int from, int to, int last, const Taps& taps, const Channels& channels,
                 std::uint8_t* out) {
  const int s = taps.size;
  for (int j = from; j < to; ++j) {
    std::uint8_t pixel[kBytesPerPixel] = {};
    for (int k = 0; k < channels.count; ++k) {
      const int c = channels.index[k];
      pixel[c] = BlurByte(taps, [&](int t) {
        int index = j + t - s;
        if (kClampLow) index = std::max(index, 0);
        if (kClampHigh) index = std::min(index, last);
        return line[index * kBytesPerPixel + c];
      });
    }
    std::memcpy(out + j * kBytesPerPixel, pixel, kBytesPerPixel);
  }
}

// The unclamped middle, four pixels at a time; returns where it stopped so
// the caller can finish the remainder one pixel at a time.
int BlurMiddle(const std::uint8_t* line, int from, int to, const Taps& taps, const Channels& channels,
               std::uint8_t* out) {
  int j = from;
#if defined(__SSE2__)
  WithQuadBlur(taps, [&](const auto& quad) {
    for (; j + 4 <= to; j += 4) {
      const std::uint8_t* first = line + static_cast<std::ptrdiff_t>(j - taps.size) * kBytesPerPixel;
      const __m128i pixels = quad.Pixels([&](int t) { return first + t * kBytesPerPixel; }, channels);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<std::ptrdiff_t>(j) * kBytesPerPixel), pixels);
    }
  });
#else
  (void)line;
  (void)to;
  (void)taps;
  (void)channels;
  (void)out;
#endif
  return j;
}

// Blurs one line in place through `buffer`; returns the OR of its pixels,
// 0 when the line was all 0 and so left as it was.
std::uint32_t BlurLineChannels(std::uint8_t* line, int lastIndex, const Taps& taps, std::uint8_t* buffer) {
  const int count = lastIndex + 1;
  if (count <= 0) return 0;
  const std::uint32_t used = UsedBits(line, count);
  if (used == 0) return 0;
  const Channels channels(used);
  const int s = taps.size;
  if (count < 2 * s + 1) {
    BlurStretch<true, true>(line, 0, count, lastIndex, taps, channels, buffer);
  } else {
    // Three stretches: clamped low, free, clamped high.
    const int middleEnd = lastIndex - s;
    BlurStretch<true, false>(line, 0, s, lastIndex, taps, channels, buffer);
    const int done = BlurMiddle(line, s, middleEnd, taps, channels, buffer);
    BlurStretch<false, false>(line, done, middleEnd, lastIndex, taps, channels, buffer);
    BlurStretch<false, true>(line, middleEnd, count, lastIndex, taps, channels, buffer);
  }
  std::memcpy(line, buffer, static_cast<std::size_t>(count) * kBytesPerPixel);
  return used;
}

// The column pass, done a row at a time: output row y sums rows
// clamp(y + n) of the row pass's result, so whole rows go through the
// four-pixel code with no gathering and no clamping per pixel.
void BlurColumns(Surface& surface, const Taps& taps, const Channels& channels) {
  const int width = surface.Width();
  const int height = surface.Height();
  const int s = taps.size;
  const std::size_t stride = surface.Stride();
  const std::vector<std::uint8_t> rows(surface.Bits(), surface.Bits() + surface.ByteSize());
  const std::uint8_t* window[kTapCount];

  const auto blurRow = [&](int y, const auto& quad) {
    for (int t = 0; t <= 2 * s; ++t) {
      window[t] = rows.data() + static_cast<std::size_t>(std::clamp(y + t - s, 0, height - 1)) * stride;
    }
    std::uint8_t* out = surface.ScanLine(y);
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4) {
      const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
      const __m128i pixels = quad.Pixels([&](int t) { return window[t] + offset; }, channels);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + offset), pixels);
    }
#else
    (void)quad;
#endif
    for (; x < width; ++x) {
      for (int k = 0; k < channels.count; ++k) {
        const std::ptrdiff_t byte = static_cast<std::ptrdiff_t>(x) * kBytesPerPixel + channels.index[k];
        out[byte] = BlurByte(taps, [&](int t) { return window[t][byte]; });
      }
    }
  };
#if defined(__SSE2__)
  WithQuadBlur(taps, [&](const auto& quad) {
    for (int y = 0; y < height; ++y) blurRow(y, quad);
  });
#else
  for (int y = 0; y < height; ++y) blurRow(y, 0);
#endif
}

}  // namespace

void BuildBlurKernel(TBlurKernel& kernel, double radius, double maxValue, double granularity) {
  if (!(radius > 0.0) || !std::isfinite(radius)) {
    throw Error("blur radius must be a positive number, not " + std::to_string(radius));
  }
  if (!(maxValue > 0.0) || !std::isfinite(maxValue)) {
    throw Error("blur maximum value must be a positive number, not " + std::to_string(maxValue));
  }
  std::array<float, kTapCount> weights{};
  for (int j = -kMaxKernelSize; j <= kMaxKernelSize; ++j) {
    const double t = j / radius;
    weights[static_cast<std::size_t>(j + kBlurKernelCentre)] = ToFloat(WeightExp(-t * t / 2.0));
  }
  double total = 0.0;
  for (const float w : weights) total += w;
  for (float& w : weights) w = ToFloat(w / total);

  // Drop the tails that together stay below half a granularity step.
  const double delta = granularity / (2.0 * maxValue);
  double tail = 0.0;
  int k = kMaxKernelSize;
  while (tail < delta && k > 1) {
    tail += 2.0 * weights[static_cast<std::size_t>(k + kBlurKernelCentre)];
    --k;
  }

  double used = 0.0;
  for (int j = -k; j <= k; ++j) used += weights[static_cast<std::size_t>(j + kBlurKernelCentre)];
  for (int j = -k; j <= k; ++j) {
    float& w = weights[static_cast<std::size_t>(j + kBlurKernelCentre)];
    w = ToFloat(w / used);
  }
  kernel.Size = static_cast<std::uint8_t>(k);
  kernel.Weights = weights;
}

void BlurLine(std::uint8_t* line, int lastIndex, const TBlurKernel& kernel, std::uint8_t* buffer) {
  BlurLineChannels(line, lastIndex, LoadTaps(kernel), buffer);
}

void GaussianBlur(Surface& surface) {
  if (surface.Empty()) return;
  if (BlurInPlanes(surface, BlurKernel)) return;
  const Taps taps = LoadTaps(BlurKernel);
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(surface.Width()) * kBytesPerPixel);
  std::uint32_t used = 0;
  for (int y = 0; y < surface.Height(); ++y) {
    used |= BlurLineChannels(surface.ScanLine(y), surface.Width() - 1, taps, buffer.data());
  }
  if (used != 0) BlurColumns(surface, taps, Channels(used));
}

}  // namespace pinewick
