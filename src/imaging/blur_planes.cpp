#include "imaging/blur_planes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pinewick {

#if defined(__SSE2__)

namespace {

constexpr int kLanes = 8;    // outputs per step, one per 16-bit lane
constexpr int kMaxSize = 3;  // taps each side

// Every weight is a float, so each product w * x and each partial sum of the
// reference order is a multiple of the finest weight's last place; while the
// sums stay below 2^53 of those units, the double sum is the exact sum f and
// the byte is f rounded half to even. The vector code gets L, close to 256 f,
// from 16-bit fixed point with 256 f in [L - up, L + groups + down): wherever
// no rounding boundary lies in that range the byte follows from L, and the
// few values that come near one are summed again exactly.
struct FixedKernel {
  int size = 0;
  // Tap n at [n + size] in units of 2^-shift, the finest weight's last
  // place: integers, so sums in 64 bits are exact.
  std::int64_t units[2 * kMaxSize + 1] = {};
  int shift = 0;
  // Centre: w * 2^16, multiplying x * 2^8. Each pair of equal taps: w * 2^17,
  // multiplying (x + x') * 2^7. Either, rounded to an integer, makes a
  // product that divided by 2^16 is 256 w x plus at most `up` or less at
  // most `down`, then floored.
  std::uint16_t scale[kMaxSize + 1] = {};
  // L + 128 = u gives the byte u >> 8 for sure when its low byte lies in
  // [first, last]: 256 f + 128 is then strictly inside (256 (u >> 8), 256 (u >> 8) + 256).
  int first = 0;
  int last = 0;
};

std::optional<FixedKernel> Fit(const TBlurKernel& kernel) {
  const int size = kernel.Size;
  if (size < 1 || size > kMaxSize) return std::nullopt;
  FixedKernel fixed;
  fixed.size = size;
  double w[2 * kMaxSize + 1];
  double sum = 0.0;
  int finest = 0;
  for (int n = -size; n <= size; ++n) {
    const float weight = kernel.Weights[static_cast<std::size_t>(n + kBlurKernelCentre)];
    if (!(weight >= 0.0f) || !std::isfinite(weight)) return std::nullopt;
    if (weight != kernel.Weights[static_cast<std::size_t>(kBlurKernelCentre - n)]) return std::nullopt;
    w[n + size] = weight;
    sum += weight;
    // A float's last place: 2^(exponent - 23), never below 2^-149.
    if (weight > 0.0f) finest = std::min(finest, std::max(std::ilogb(weight) - 23, -149));
  }
  // 256 rather than 255 leaves room for the rounding of `sum` itself; the
  // units must also fit the 64-bit sums.
  if (!(sum > 0.0) || !(256.0 * sum < std::ldexp(1.0, 53 + finest)) || finest < -62) return std::nullopt;
  fixed.shift = -finest;
  for (int t = 0; t <= 2 * size; ++t) fixed.units[t] = static_cast<std::int64_t>(std::ldexp(w[t], fixed.shift));
  double up = 0.0, down = 0.0;
  for (int g = 0; g <= size; ++g) {
    const double exact = std::ldexp(w[size + g], g == 0 ? 16 : 17);
    const double scale = std::nearbyint(exact) <= 65535.0 ? std::nearbyint(exact) : std::floor(exact);
    if (scale > 65535.0) return std::nullopt;
    fixed.scale[g] = static_cast<std::uint16_t>(scale);
    // Inputs times 2^8 or 2^7 reach 65280 at most.
    (scale > exact ? up : down) += std::abs(scale - exact) * (65280.0 / 65536.0);
  }
  // The far end of the range plus 1/2 must stay inside 16 bits, which also
  // keeps every byte below 255.5 and so clear of saturation.
  if (!(65280.0 * sum + up + 128.0 < 65536.0)) return std::nullopt;
  // A hair of margin for the rounding of up and down themselves.
  fixed.first = static_cast<int>(std::floor(up + 1e-6)) + 1;
  fixed.last = static_cast<int>(std::floor(256.0 - (size + 1) - down - 1e-6));
  return fixed;
}

inline __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

template <int kSize>
class PlaneBlur {
 public:
  explicit PlaneBlur(const FixedKernel& fixed) : fixed_(fixed) {
    for (int g = 0; g <= kSize; ++g) scale_[g] = _mm_set1_epi16(static_cast<short>(fixed.scale[g]));
    first_ = _mm_set1_epi16(static_cast<short>(fixed.first));
    span_ = _mm_set1_epi16(static_cast<short>(fixed.last - fixed.first));
  }

  // Outputs at..at + 7 in 16-bit lanes; tap t reads src[t] + at.
  __m128i Eight(const std::uint16_t* const* src, std::ptrdiff_t at) const {
    __m128i sum = _mm_mulhi_epu16(_mm_slli_epi16(Load(src[kSize] + at), 8), scale_[0]);
    for (int g = 1; g <= kSize; ++g) {
      const __m128i pair = _mm_add_epi16(Load(src[kSize - g] + at), Load(src[kSize + g] + at));
      sum = _mm_add_epi16(sum, _mm_mulhi_epu16(_mm_slli_epi16(pair, 7), scale_[g]));
    }
    const __m128i u = _mm_add_epi16(sum, _mm_set1_epi16(128));
    const __m128i low = _mm_and_si128(u, _mm_set1_epi16(0xFF));
    // 0 where first <= low <= last; below first wraps round to a large value.
    const __m128i doubt = _mm_subs_epu16(_mm_sub_epi16(low, first_), span_);
    const __m128i bytes = _mm_srli_epi16(u, 8);
    const int sure = _mm_movemask_epi8(_mm_cmpeq_epi16(doubt, _mm_setzero_si128()));
    if (sure == 0xFFFF) [[likely]] return bytes;
    return Settle(src, at, bytes, sure);
  }

  // One output exactly: the sum in units, rounded half to even.
  std::uint16_t One(const std::uint16_t* const* src, std::ptrdiff_t at) const {
    std::int64_t sum = 0;
#pragma GCC unroll 8
    for (int t = 0; t <= 2 * kSize; ++t) sum += fixed_.units[t] * src[t][at];
    const std::int64_t whole = sum >> fixed_.shift;
    const std::int64_t rest = sum - (whole << fixed_.shift);
    const std::int64_t half = std::int64_t{1} << (fixed_.shift - 1);
    return static_cast<std::uint16_t>(whole + (rest > half || (rest == half && (whole & 1) != 0)));
  }

  // A whole line of `width` outputs: put8(x, lanes) for x, x + 1, ..., x + 7,
  // put1(x, value) for lines narrower than one step. The last step overlaps
  // the one before it instead of running past the end.
  template <typename Put8, typename Put1>
  void Line(const std::uint16_t* const* src, int width, Put8 put8, Put1 put1) const {
    if (width < kLanes) {
      for (int x = 0; x < width; ++x) put1(x, One(src, x));
      return;
    }
    int x = 0;
    for (; x + kLanes <= width; x += kLanes) put8(x, Eight(src, x));
    if (x < width) put8(width - kLanes, Eight(src, width - kLanes));
  }

 private:
  [[gnu::noinline]] __m128i Settle(const std::uint16_t* const* src, std::ptrdiff_t at, __m128i bytes, int sure) const {
    alignas(16) std::uint16_t values[kLanes];
    _mm_store_si128(reinterpret_cast<__m128i*>(values), bytes);
    // One bit per lane: the low bit of each lane's pair in the mask.
    for (unsigned doubt = ~static_cast<unsigned>(sure) & 0x5555u; doubt != 0; doubt &= doubt - 1) {
      const int lane = std::countr_zero(doubt) / 2;
      values[lane] = One(src, at + lane);
    }
    return _mm_load_si128(reinterpret_cast<const __m128i*>(values));
  }

  const FixedKernel& fixed_;
  __m128i scale_[kSize + 1];
  __m128i first_;
  __m128i span_;
};

// The OR of all pixels: which channels are not 0 everywhere.
std::uint32_t UsedBits(const std::uint8_t* bytes, std::size_t count) {
  __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) {
    a = _mm_or_si128(a, Load(bytes + i));
    b = _mm_or_si128(b, Load(bytes + i + 16));
    c = _mm_or_si128(c, Load(bytes + i + 32));
    d = _mm_or_si128(d, Load(bytes + i + 48));
  }
  for (; i + 16 <= count; i += 16) a = _mm_or_si128(a, Load(bytes + i));
  __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
  any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(1, 0, 3, 2)));
  any = _mm_or_si128(any, _mm_shuffle_epi32(any, _MM_SHUFFLE(2, 3, 0, 1)));
  auto used = static_cast<std::uint32_t>(_mm_cvtsi128_si32(any));
  for (; i < count; ++i) used |= std::uint32_t{bytes[i]} << (8 * (i % kBytesPerPixel));
  return used;
}

// One channel of a row into 16-bit values; returns whether any is not 0.
bool Extract(const std::uint8_t* row, int width, int channel, std::uint16_t* out) {
  if (width < kLanes) {
    bool nonZero = false;
    for (int x = 0; x < width; ++x) {
      out[x] = row[static_cast<std::ptrdiff_t>(x) * kBytesPerPixel + channel];
      nonZero = nonZero || out[x] != 0;
    }
    return nonZero;
  }
  const __m128i shift = _mm_cvtsi32_si128(8 * channel);
  const __m128i low8 = _mm_set1_epi32(0xFF);
  __m128i any = _mm_setzero_si128();
  const auto eight = [&](int x) {
    const std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
    const __m128i first = _mm_and_si128(_mm_srl_epi32(Load(p), shift), low8);
    const __m128i second = _mm_and_si128(_mm_srl_epi32(Load(p + 16), shift), low8);
    const __m128i values = _mm_packs_epi32(first, second);
    Store(out + x, values);
    any = _mm_or_si128(any, values);
  };
  int x = 0;
  for (; x + kLanes <= width; x += kLanes) eight(x);
  if (x < width) eight(width - kLanes);
  return _mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) != 0xFFFF;
}

template <int kSize>
void Blur(Surface& surface, const FixedKernel& fixed) {
  const std::uint32_t used = UsedBits(surface.Bits(), surface.ByteSize());
  if (used == 0) return;
  const int width = surface.Width();
  const int height = surface.Height();
  const PlaneBlur<kSize> blur(fixed);
  // The row pass's results, then one row of input with its ends repeated
  // kSize times, so that no tap needs clamping. Left uninitialised: every
  // value is written before it is read.
  const std::size_t planeSize = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const auto storage = std::make_unique_for_overwrite<std::uint16_t[]>(planeSize + width + 2 * kSize);
  std::uint16_t* plane = storage.get();
  std::uint16_t* padded = plane + planeSize;
  // Rows whose input in the channel is all 0: their row pass gives 0.
  std::vector<std::uint8_t> empty(static_cast<std::size_t>(height));
  const auto row = [&](int y) { return plane + static_cast<std::size_t>(std::clamp(y, 0, height - 1)) * width; };
  // With one channel in use the other bytes are 0 and can be written over.
  int channels = 0;
  for (int c = 0; c < kBytesPerPixel; ++c) channels += ((used >> (8 * c)) & 0xFF) != 0;
  const bool alone = channels == 1;

  for (int channel = 0; channel < kBytesPerPixel; ++channel) {
    if (((used >> (8 * channel)) & 0xFF) == 0) continue;

    for (int y = 0; y < height; ++y) {
      std::uint16_t* out = row(y);
      const bool nonZero = Extract(surface.ScanLine(y), width, channel, padded + kSize);
      empty[static_cast<std::size_t>(y)] = !nonZero;
      if (!nonZero) {
        std::fill_n(out, width, std::uint16_t{0});
        continue;
      }
      for (int i = 0; i < kSize; ++i) {
        padded[i] = padded[kSize];
        padded[kSize + width + i] = padded[kSize + width - 1];
      }
      const std::uint16_t* src[2 * kSize + 1];
      for (int t = 0; t <= 2 * kSize; ++t) src[t] = padded + t;
      blur.Line(src, width, [&](int x, __m128i v) { Store(out + x, v); },
                [&](int x, std::uint16_t v) { out[x] = v; });
    }

    const __m128i shift = _mm_cvtsi32_si128(8 * channel);
    const __m128i keep = _mm_set1_epi32(static_cast<int>(~(0xFFu << (8 * channel))));
    for (int y = 0; y < height; ++y) {
      bool quiet = true;  // 0 in and 0 out: nothing to write
      for (int t = -kSize; t <= kSize; ++t) {
        quiet = quiet && empty[static_cast<std::size_t>(std::clamp(y + t, 0, height - 1))];
      }
      if (quiet) continue;
      const std::uint16_t* src[2 * kSize + 1];
      for (int t = 0; t <= 2 * kSize; ++t) src[t] = row(y + t - kSize);
      std::uint8_t* pixels = surface.ScanLine(y);
      const auto put8 = [&](int x, __m128i v) {
        std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(x) * kBytesPerPixel;
        const __m128i zero = _mm_setzero_si128();
        __m128i first = _mm_sll_epi32(_mm_unpacklo_epi16(v, zero), shift);
        __m128i second = _mm_sll_epi32(_mm_unpackhi_epi16(v, zero), shift);
        if (!alone) {
          first = _mm_or_si128(first, _mm_and_si128(Load(p), keep));
          second = _mm_or_si128(second, _mm_and_si128(Load(p + 16), keep));
        }
        Store(p, first);
        Store(p + 16, second);
      };
      const auto put1 = [&](int x, std::uint16_t v) {
        pixels[static_cast<std::ptrdiff_t>(x) * kBytesPerPixel + channel] = static_cast<std::uint8_t>(v);
      };
      blur.Line(src, width, put8, put1);
    }
  }
}

}  // namespace

bool BlurInPlanes(Surface& surface, const TBlurKernel& kernel) {
  const std::optional<FixedKernel> fixed = Fit(kernel);
  if (!fixed) return false;
  if (surface.Empty()) return true;
  switch (fixed->size) {
    case 1:
      Blur<1>(surface, *fixed);
      break;
    case 2:
      Blur<2>(surface, *fixed);
      break;
    default:
      Blur<3>(surface, *fixed);
      break;
  }
  return true;
}

#else

bool BlurInPlanes(Surface&, const TBlurKernel&) { return false; }

#endif

}  // namespace pinewick
