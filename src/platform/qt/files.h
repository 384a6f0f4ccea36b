#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace pinewick::qt {

// The file system with "\\" read as "/". The program is installed as
// <prefix>/bin/pinewick with its files in <prefix>/share/pinewick/; run from
// any other folder than a "bin" (a build tree), its files are beside it. The
// user's own skins and sounds live in $XDG_DATA_HOME/pinewick (by default
// ~/.local/share/pinewick) and win over the program's.
class QtFiles final : public platform::Files {
 public:
  // The running executable (/proc/self/exe).
  QtFiles();
  // As if the program were at `executablePath`; for tests.
  explicit QtFiles(std::string executablePath);

  std::string ExecutablePath() override { return executable_; }
  std::string ProgramFolder() override;
  // The user's folder first, then the program folder; the user's folder is
  // left out when there is no home to put it in.
  std::vector<std::string> ContentFolders() override;
  bool Exists(const std::string& path) override;
  // Folders are listed too, flagged; names starting with "." are hidden;
  // nothing is a system file. "." and ".." are not listed.
  std::vector<platform::FileEntry> List(const std::string& folder, const std::string& extension) override;
  // Failures carry errno and "Cannot read \"<path>\": <its text>".
  platform::Result<std::vector<std::uint8_t>> Read(const std::string& path) override;

 private:
  std::string executable_;
};

// The path with every "\\" turned to "/".
std::string SystemPath(const std::string& path);

}  // namespace pinewick::qt
