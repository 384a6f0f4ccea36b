// Redraws for instruction counting under callgrind (see
// frame_instructions.sh): the measured ones run inside MeasuredFrames, after
// a warm-up that fills the glyph cache and, for the kept composition, makes
// the first whole picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frame.h"
#include "imaging/GBlur3.h"

namespace {

[[gnu::noinline]] unsigned MeasuredFrames(pinewick::bench::FrameAssets& assets, int frames) {
  unsigned checksum = 0;
  for (int i = 0; i < frames; ++i) {
    const pinewick::Surface frame = pinewick::bench::ComposeFrame(assets);
    for (std::size_t b = 0; b < frame.ByteSize(); b += 97) checksum = checksum * 31u + frame.Bits()[b];
  }
  return checksum;
}

[[gnu::noinline]] unsigned MeasuredRedraws(pinewick::bench::SteadyRedraws& redraws, int frames) {
  unsigned changed = 0;
  for (int i = 0; i < frames; ++i) changed += static_cast<unsigned>(redraws.Next());
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
  const bool kept = argc > 2 && std::strcmp(argv[2], "kept") == 0;
  if (frames <= 0 || (argc > 2 && !kept && std::strcmp(argv[2], "straightforward") != 0)) {
    std::fprintf(stderr, "usage: frame_once [FRAMES > 0] [straightforward|kept]\n");
    return 2;
  }
  pinewick::BuildBlurKernel(pinewick::BlurKernel, 1.0, 255.0, 1.0);
  pinewick::bench::FrameAssets assets;
  if (kept) {
    pinewick::bench::SteadyRedraws redraws(assets);
    for (int i = 0; i < 10; ++i) redraws.Next();
    std::printf("redraws %d changed rectangles %u\n", frames, MeasuredRedraws(redraws, frames));
    return 0;
  }
  pinewick::bench::ComposeFrame(assets);
  pinewick::bench::ComposeFrame(assets);
  std::printf("frames %d checksum %08x\n", frames, MeasuredFrames(assets, frames));
  return 0;
}
