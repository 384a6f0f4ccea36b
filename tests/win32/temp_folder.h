#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pinewick::win32 {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes. Paths are Windows paths with backslashes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // `name` may name a file in a subfolder made before.
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
  std::string Write(const std::string& name, const std::string& text) const;
  std::string MakeFolder(const std::string& name) const;

 private:
  std::string path_;
};

// A path as Windows programs write it: "/" becomes "\".
std::string WindowsPath(std::string path);

}  // namespace pinewick::win32
