#pragma once

#include <string>

namespace pinewick::qt {

// A fresh folder under $TMPDIR (else /tmp), removed with all it holds when the
// object goes, whatever modes a test left on it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The whole file as bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Writes the file whole, making its folders; throws when it cannot.
void WriteWholeFile(const std::string& path, const std::string& bytes);

}  // namespace pinewick::qt
