/*
 * Finds the sample PNG files, turns their paths into test names and copies decoded pixels for
 * comparison.
 */
#include "png/png_test_data.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pinewick::png_test {

std::string PngSuiteDir() { return PINEWICK_TESTDATA_DIR "/pngsuite"; }
std::string CrashersDir() { return PINEWICK_TESTDATA_DIR "/png-crashers"; }

std::vector<std::string> PngFilesIn(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code passed in, a folder that cannot be opened gives an empty list instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".png") files.push_back(dir + "/" + entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string TestNameOf(const std::string& path) {
  std::string name = std::filesystem::path(path).stem().string();
  for (char& c : name) {
    // isalnum is undefined for negative values, hence the cast. "a-b" and "a_b" both become "a_b",
    // and names within one suite must differ.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::vector<std::uint8_t> RgbaOf(const PngImage& image) {
  const std::span<const std::uint8_t> rgba = image.Rgba();
  return {rgba.begin(), rgba.end()};
}

}  // namespace pinewick::png_test
