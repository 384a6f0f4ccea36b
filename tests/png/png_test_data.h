#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/png/png_image.h"
#include "support/read_file.h"

namespace pinewick::png_test {

std::string PngSuiteDir();
std::string CrashersDir();

// The .png files of a folder, sorted by name.
std::vector<std::string> PngFilesIn(const std::string& dir);
std::string FileName(const std::string& path);
using pinewick::testing::ReadFileBytes;

// A test-name-safe form of a file's name ("small-palette-1.png" ->
// "small_palette_1").
std::string TestNameOf(const std::string& path);

// A copy of the picture's RGBA, so that a mismatch prints its bytes.
std::vector<std::uint8_t> RgbaOf(const PngImage& image);

}  // namespace pinewick::png_test
