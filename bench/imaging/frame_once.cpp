// Composes frames for instruction counting under callgrind: two frames to
// warm the glyph cache, then the measured ones inside MeasuredFrames (see
// frame_instructions.sh).
#include <cstdio>
#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 20;
  if (frames <= 0) {
    std::fprintf(stderr, "usage: frame_once [FRAMES > 0]\n");
    return 2;
  }
  pinewick::BuildBlurKernel(pinewick::BlurKernel, 1.0, 255.0, 1.0);
  pinewick::bench::FrameAssets assets;
  pinewick::bench::ComposeFrame(assets);
  pinewick::bench::ComposeFrame(assets);
  std::printf("frames %d checksum %08x\n", frames, MeasuredFrames(assets, frames));
  return 0;
}
