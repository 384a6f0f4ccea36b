#include <benchmark/benchmark.h>

#include "frame.h"
#include "imaging/AlphaBitmap.h"
#include "imaging/GBlur3.h"
#include "imaging/resample.h"

namespace pinewick::bench {
namespace {

void BM_CaptionSprite(benchmark::State& state) {
  BuildBlurKernel(BlurKernel, 1.0, 255.0, 1.0);
  TestTextRasteriser text;
  const Font font{"DS-Digital", 15, 0, 0x4080FF};
  const bool shadow = state.range(0) != 0;
  for (auto _ : state) {
    Surface sprite = RenderCaptionSprite(text, kCaption, font, shadow, kBlack);
    benchmark::DoNotOptimize(sprite.Bits());
  }
}
BENCHMARK(BM_CaptionSprite)->ArgName("shadow")->Arg(0)->Arg(1);

// Every channel of every pixel in use (the general case, with nothing to
// skip), or alpha alone, as in the shadow of a black caption.
void BM_GaussianBlur(benchmark::State& state) {
  BuildBlurKernel(BlurKernel, 1.0, 255.0, 1.0);
  Surface surface(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const bool alphaOnly = state.range(2) != 0;
  std::uint32_t seed = 12345;
  for (std::size_t i = 0; i < surface.ByteSize(); i += 4) {
    seed = seed * 1664525u + 1013904223u;
    const auto alpha = static_cast<std::uint8_t>(64 + (seed >> 25));
    for (int c = 0; c < 3; ++c) {
      surface.Bits()[i + static_cast<std::size_t>(c)] =
          alphaOnly ? 0 : static_cast<std::uint8_t>((seed >> (8 * c)) % (alpha + 1u));
    }
    surface.Bits()[i + 3] = alpha;
  }
  const Surface original = surface;
  for (auto _ : state) {
    // From the same pixels each time: repeated blurs would smooth the
    // picture until it no longer looks like one.
    state.PauseTiming();
    surface = original;
    state.ResumeTiming();
    GaussianBlur(surface);
    benchmark::DoNotOptimize(surface.Bits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_GaussianBlur)
    ->ArgNames({"width", "height", "alpha_only"})
    ->Args({206, 22, 0})
    ->Args({206, 22, 1})
    ->Args({200, 300, 0});

// A skin drawn at one scale shown at another: 200 x 300 grown to 125, 150
// and 200 %, and the 2x picture shrunk to 112.5 %. Soft random content, so
// no run of equal pixels makes it cheaper than a real skin.
void BM_Resample(benchmark::State& state) {
  Surface source(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  std::uint32_t seed = 777;
  for (std::size_t i = 0; i < source.ByteSize(); i += 4) {
    seed = seed * 1664525u + 1013904223u;
    const auto alpha = static_cast<std::uint8_t>(seed >> 24);
    for (int c = 0; c < 3; ++c) {
      source.Bits()[i + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((seed >> (8 * c)) % (alpha + 1u));
    }
    source.Bits()[i + 3] = alpha;
  }
  const int width = static_cast<int>(state.range(2));
  const int height = static_cast<int>(state.range(3));
  Surface target;
  for (auto _ : state) {
    ResamplePremultiplied(source, width, height, target);
    benchmark::DoNotOptimize(target.Bits());
  }
  state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_Resample)
    ->ArgNames({"from_w", "from_h", "to_w", "to_h"})
    ->Args({200, 300, 250, 375})
    ->Args({200, 300, 300, 450})
    ->Args({200, 300, 400, 600})
    ->Args({400, 600, 225, 338});

void BM_ComposeFrame(benchmark::State& state) {
  BuildBlurKernel(BlurKernel, 1.0, 255.0, 1.0);
  FrameAssets assets;
  for (auto _ : state) {
    Surface frame = ComposeFrame(assets);
    benchmark::DoNotOptimize(frame.Bits());
  }
}
BENCHMARK(BM_ComposeFrame);

// The same frame as the widget now redraws it, averaged over whole seconds.
void BM_SteadyRedraw(benchmark::State& state) {
  BuildBlurKernel(BlurKernel, 1.0, 255.0, 1.0);
  FrameAssets assets;
  SteadyRedraws redraws(assets);
  for (auto _ : state) benchmark::DoNotOptimize(redraws.Next());
}
BENCHMARK(BM_SteadyRedraw);

}  // namespace
}  // namespace pinewick::bench

BENCHMARK_MAIN();
