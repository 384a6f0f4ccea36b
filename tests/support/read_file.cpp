/*
 * Reads a fixture into memory in binary mode, so no line ending is translated and the bytes match
 * the disk.
 */
#include "support/read_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace pinewick::testing {

std::vector<std::uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace pinewick::testing
