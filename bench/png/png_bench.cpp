// Our PNG reader against libpng, both decoding from memory to 8-bit RGBA:
// a skin-sized RGBA picture, the skins the program ships (all four as one
// set, then each alone) and the whole valid PngSuite set. After the
// runs, the ratio ours / libpng of each pair is printed (below 1: ours is
// faster), in real and in CPU time, from medians when repetitions are asked
// for. On a busy machine the CPU-time ratio is the steadier one.
//
// Both sides decode one picture after another as a program showing skins
// would, each keeping what it can between pictures. Ours keeps one PngImage:
// its RGBA and alpha buffers, its inflate buffer, the buffer that joins split
// image data and its zlib state. libpng keeps its RGBA buffer and row
// pointers; it cannot keep its read struct, so that struct, its row buffers
// and its zlib state are made afresh for every picture. Neither side clears
// its RGBA buffer.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <csetjmp>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "imaging/png/png_image.h"
#include "png/libpng_oracle.h"
#include "png/png_test_data.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng at its default settings, as a paint program would save the skin.
Bytes EncodeWithLibpng(int width, int height, const Bytes& rgba) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(rgba.data() + y * static_cast<std::size_t>(width) * 4);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not encode the skin");
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// 200 x 300: smooth colour gradients under an anti-aliased rounded shape,
// transparent outside it, like a widget skin.
Bytes MakeSkin() {
  constexpr int kWidth = 200, kHeight = 300;
  Bytes rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
      p[0] = static_cast<std::uint8_t>(40 + x * 180 / kWidth);
      p[1] = static_cast<std::uint8_t>(90 + y * 120 / kHeight);
      p[2] = static_cast<std::uint8_t>(200 - (x + y) * 120 / (kWidth + kHeight));
      // Distance outside a rounded rectangle inset by 12 with radius 30.
      const double dx = std::max(std::abs(x + 0.5 - kWidth / 2.0) - (kWidth / 2.0 - 42), 0.0);
      const double dy = std::max(std::abs(y + 0.5 - kHeight / 2.0) - (kHeight / 2.0 - 42), 0.0);
      const double outside = std::sqrt(dx * dx + dy * dy) - 30;
      const double coverage = std::clamp(0.5 - outside, 0.0, 1.0);
      // A soft inner shade so that alpha varies inside the shape too.
      const double shade = 0.75 + 0.25 * std::sin(x * 0.05) * std::cos(y * 0.04);
      p[3] = static_cast<std::uint8_t>(std::lround(255 * coverage * shade));
    }
  }
  return EncodeWithLibpng(kWidth, kHeight, rgba);
}

const Bytes& Skin() {
  static const Bytes skin = MakeSkin();
  return skin;
}

const std::vector<Bytes>& SuiteFiles() {
  static const std::vector<Bytes> files = [] {
    std::vector<Bytes> all;
    for (const std::string& path : pinewick::png_test::PngFilesIn(pinewick::png_test::PngSuiteDir())) {
      if (pinewick::png_test::FileName(path)[0] != 'x') all.push_back(pinewick::png_test::ReadFileBytes(path));
    }
    if (all.empty()) throw std::runtime_error("no PngSuite files found");
    return all;
  }();
  return files;
}

void DecodeOurs(benchmark::State& state, const std::vector<const Bytes*>& files) {
  std::int64_t bytes = 0;
  pinewick::PngImage image;
  for (auto _ : state) {
    for (const Bytes* file : files) {
      image.LoadFromMemory(*file);
      benchmark::DoNotOptimize(image.Rgba().data());
      bytes += static_cast<std::int64_t>(image.Rgba().size());
    }
  }
  state.SetBytesProcessed(bytes);
}

void DecodeLibpng(benchmark::State& state, const std::vector<const Bytes*>& files) {
  std::int64_t bytes = 0;
  pinewick::png_test::LibpngBuffers buffers;
  for (auto _ : state) {
    for (const Bytes* file : files) {
      pinewick::png_test::LibpngImage image;
      std::string error;
      if (!pinewick::png_test::DecodeWithLibpngInto(*file, image, buffers, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      benchmark::DoNotOptimize(buffers.rgba.Data());
      bytes += static_cast<std::int64_t>(image.width) * image.height * 4;
    }
  }
  state.SetBytesProcessed(bytes);
}

const std::vector<std::pair<std::string, Bytes>>& ShippedSkins() {
  static const std::vector<std::pair<std::string, Bytes>> skins = [] {
    std::vector<std::pair<std::string, Bytes>> all;
    for (const std::string& path : pinewick::png_test::PngFilesIn(PINEWICK_SKINS_DIR)) {
      // The skins at their own size, the set the recorded figures are for;
      // not their copies for other display scales (name@2x.png).
      if (pinewick::png_test::FileName(path).find('@') != std::string::npos) continue;
      all.emplace_back(pinewick::png_test::TestNameOf(path), pinewick::png_test::ReadFileBytes(path));
    }
    // A missing folder would otherwise time an empty loop and call it fast.
    if (all.empty()) throw std::runtime_error("no skins found in " PINEWICK_SKINS_DIR);
    return all;
  }();
  return skins;
}

struct DecodeSet {
  std::string name;
  std::vector<const Bytes*> files;
};

std::vector<DecodeSet> Sets() {
  std::vector<DecodeSet> sets{{"Skin200x300", {&Skin()}}, {"ShippedSkins", {}}};
  for (const auto& [name, bytes] : ShippedSkins()) {
    sets[1].files.push_back(&bytes);
    sets.push_back({"Skin_" + name, {&bytes}});
  }
  DecodeSet suite{"PngSuite", {}};
  for (const Bytes& file : SuiteFiles()) suite.files.push_back(&file);
  sets.push_back(std::move(suite));
  return sets;
}

// Prints as usual and keeps each benchmark's time (the median when
// repetitions are asked for) to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type == Run::RT_Iteration || median) {
        std::string name = run.run_name.function_name;
        if (median || !medians_.count(name)) {
          times_[name] = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
          if (median) medians_[name] = true;
        }
      }
    }
  }

  void PrintRatios(const std::vector<DecodeSet>& sets) const {
    std::printf("\nratio ours / libpng (below 1.0: ours faster)\n");
    std::printf("  %-20s %8s %8s\n", "", "real", "cpu");
    for (const DecodeSet& set : sets) {
      const auto ours = times_.find("BM_" + set.name + "_Ours");
      const auto theirs = times_.find("BM_" + set.name + "_Libpng");
      if (ours == times_.end() || theirs == times_.end()) continue;
      std::printf("  %-20s %8.3f %8.3f\n", set.name.c_str(), ours->second.first / theirs->second.first,
                  ours->second.second / theirs->second.second);
    }
  }

 private:
  std::map<std::string, std::pair<double, double>> times_;  // real, cpu
  std::map<std::string, bool> medians_;
};

}  // namespace

// Timing a reader that gives wrong pixels would mean nothing. Each side
// reuses its buffers here as in the timed loops, over every set in turn.
bool SamePixelsAsLibpng(const std::vector<DecodeSet>& sets) {
  pinewick::PngImage ours;
  pinewick::png_test::LibpngBuffers buffers;
  for (const DecodeSet& set : sets) {
    for (const Bytes* file : set.files) {
      ours.LoadFromMemory(*file);
      pinewick::png_test::LibpngImage theirs;
      std::string error;
      if (!pinewick::png_test::DecodeWithLibpngInto(*file, theirs, buffers, error)) return false;
      const std::span<const std::uint8_t> rgba = ours.Rgba();
      const auto size = static_cast<std::size_t>(theirs.width) * static_cast<std::size_t>(theirs.height) * 4;
      if (rgba.size() != size || !std::equal(rgba.begin(), rgba.end(), buffers.rgba.Data())) return false;
    }
  }
  return true;
}

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::vector<DecodeSet> sets = Sets();
  if (!SamePixelsAsLibpng(sets)) {
    std::fprintf(stderr, "our reader and libpng disagree on a picture: not timing them\n");
    return 1;
  }
  for (const DecodeSet& set : sets) {
    benchmark::RegisterBenchmark(("BM_" + set.name + "_Ours").c_str(), DecodeOurs, set.files)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_" + set.name + "_Libpng").c_str(), DecodeLibpng, set.files)
        ->Unit(benchmark::kMicrosecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(sets);
  benchmark::Shutdown();
  return 0;
}
