#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace pinewick::win32 {

class Win32Files final : public platform::Files {
 public:
  std::string ExecutablePath() override;
  std::string ProgramFolder() override;
  bool Exists(const std::string& path) override;
  // Directories are listed too, flagged, as the system lists them; "." and ".." are not.
  std::vector<platform::FileEntry> List(const std::string& folder, const std::string& extension) override;
  platform::Result<std::vector<std::uint8_t>> Read(const std::string& path) override;
};

}  // namespace pinewick::win32
