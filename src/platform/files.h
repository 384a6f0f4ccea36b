#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace pinewick::platform {

struct FileEntry {
  std::string name;  // with extension, no folder
  bool directory = false;
  bool hidden = false;
  bool system = false;
};

// Paths here separate their parts with "\\" and take "/" as well; a backend
// whose system separates otherwise translates. The program joins them with
// JoinPath only. No call throws.
class Files {
 public:
  virtual ~Files() = default;
  virtual std::string ExecutablePath() = 0;
  // The folder of the running program, ending in its separator.
  virtual std::string ProgramFolder() = 0;
  // The folders whose "skins" and "sounds" the program offers, each ending in
  // its separator, the one whose file wins a clash of names first. A system
  // that installs the program where its user cannot write puts the user's own
  // folder before the program's; elsewhere the program folder is the only one.
  virtual std::vector<std::string> ContentFolders() { return {ProgramFolder()}; }
  // A file, not a folder, is at `path`.
  virtual bool Exists(const std::string& path) = 0;
  // Entries of `folder` whose extension matches `extension` (".png") in any case,
  // in the file system's order; a missing folder lists nothing.
  virtual std::vector<FileEntry> List(const std::string& folder, const std::string& extension) = 0;
  // The whole file, or the system's failure to open or read it.
  virtual Result<std::vector<std::uint8_t>> Read(const std::string& path) = 0;
};

}  // namespace pinewick::platform
