#pragma once

#include <array>
#include <cstdint>

#include "imaging/surface.h"

namespace pinewick {

// A Gaussian kernel: taps -Size..Size are used, weight n lives at
// Weights[n + 100].
struct TBlurKernel {
  std::uint8_t Size = 0;
  std::array<float, 201> Weights{};
};

inline constexpr int kBlurKernelCentre = 100;

// Built once at window creation (radius 1, maximum value 255, granularity 1)
// and read-only afterwards. All zero until then.
extern TBlurKernel BlurKernel;

// Fills `kernel` for a standard deviation of `radius` pixels, dropping the
// tails whose weight cannot change a value of `maxValue` by `granularity`.
// Throws pinewick::Error, leaving the kernel untouched, when radius or
// maxValue is not a positive finite number.
void BuildBlurKernel(TBlurKernel& kernel, double radius, double maxValue, double granularity);

// Blurs lastIndex + 1 pixels of 4 bytes in place, each byte by itself:
// out = round-half-even(sum over n = -Size..Size of weight[n] * in[clamp(j + n)]),
// summed in double from 0.0 with n ascending, saturated to 0..255. `buffer`
// is scratch of at least lastIndex + 1 pixels. Throws pinewick::Error for a
// kernel Size above 100.
void BlurLine(std::uint8_t* line, int lastIndex, const TBlurKernel& kernel, std::uint8_t* buffer);

// Rows first, then columns of the row-blurred result, with BlurKernel: the
// bytes BlurLine would give. Throws pinewick::Error, changing nothing, for a
// kernel Size above 100.
void GaussianBlur(Surface& surface);

}  // namespace pinewick
