// skincheck: tells skin authors whether the widget can read their PNG files.
// For each file: its size, colour type, bit depth, interlacing, then "ok"
// or the reader's error. Exit status 0 when every file reads, 1 when any
// fails, 2 for a usage error.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "base/error.h"
#include "imaging/png/png_header.h"
#include "imaging/png/png_image.h"

namespace {

std::string Describe(const pinewick::PngHeader& header) {
  return std::to_string(header.width) + " x " + std::to_string(header.height) + ", colour type " +
         std::to_string(static_cast<int>(header.colorType)) + " (" + pinewick::PngColorTypeName(header.colorType) +
         "), " + std::to_string(header.bitDepth) + (header.bitDepth == 1 ? " bit, " : " bits, ") +
         (header.interlaced ? "interlaced" : "not interlaced");
}

// One report line, without the file name.
bool Check(const std::string& path, std::string& report) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code error;
    report = std::filesystem::exists(path, error) ? "error: cannot open the file" : "error: file not found";
    return false;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    report = "error: cannot read the file";
    return false;
  }
  try {
    report = Describe(pinewick::ReadPngHeader(bytes)) + ", ";
  } catch (const pinewick::Error& e) {
    report = std::string("error: ") + e.what();
    return false;
  }
  try {
    pinewick::PngImage image;
    image.LoadFromMemory(bytes);
  } catch (const pinewick::Error& e) {
    report += std::string("error: ") + e.what();
    return false;
  }
  report += "ok";
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: skincheck FILE.png...\n");
    return 2;
  }
  bool allRead = true;
  for (int i = 1; i < argc; ++i) {
    std::string report;
    allRead = Check(argv[i], report) && allRead;
    std::printf("%s: %s\n", argv[i], report.c_str());
  }
  return allRead ? 0 : 1;
}
