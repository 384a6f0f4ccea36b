#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"

namespace pinewick::testing {

struct FileFlags {
  bool hidden = false;
  bool system = false;
};

// Files made by the tests, by full Windows path such as
// "C:\Program Files\Pinewick\skins\snow.png", without regard to letter case;
// "/" counts as a backslash. The folders on the way to a file come into being
// with it. Entries list in the order they were added, which stands for the
// file system's order.
class TestFiles : public platform::Files {
 public:
  static constexpr const char* kDefaultExecutable = "C:\\Program Files\\Pinewick\\pinewick.exe";

  // --- platform::Files
  std::string ExecutablePath() override { return executable_; }
  std::string ProgramFolder() override { return ExecutableFolder(); }
  // The user's folder, when a test gave one, then the program folder.
  std::vector<std::string> ContentFolders() override;
  bool Exists(const std::string& path) override;
  // Directories are listed too (flagged), so the caller decides what to skip.
  std::vector<platform::FileEntry> List(const std::string& folder, const std::string& extension) override;
  // Fails for a missing file (kErrorFileNotFound), a folder and a file made
  // unreadable (kErrorAccessDenied), with Windows's texts.
  platform::Result<std::vector<std::uint8_t>> Read(const std::string& path) override;

  // --- scripting
  void SetExecutablePath(std::string path) { executable_ = std::move(path); }
  // A folder of the user's own skins and sounds before the program's, as on
  // Linux; with its trailing separator. Empty: none, as on Windows.
  void SetUserContentFolder(std::string folder) { userContent_ = std::move(folder); }
  // The executable's folder with its trailing "\".
  std::string ExecutableFolder() const;
  // Adds or replaces a file (a replaced file keeps its place in the order).
  // Throws std::logic_error when a folder has that path.
  void AddFile(const std::string& path, std::vector<std::uint8_t> bytes, FileFlags flags = {});
  void AddFolder(const std::string& path, FileFlags flags = {});
  // Removes the entry and, for a folder, everything in it.
  void Remove(const std::string& path);
  // The file stays listed but cannot be read.
  void SetUnreadable(const std::string& path, bool unreadable = true);

 private:
  struct Entry {
    std::string key;  // lower case, every separator a backslash
    std::string parentKey;
    std::string name;
    bool directory = false;
    FileFlags flags;
    bool unreadable = false;
    std::vector<std::uint8_t> bytes;
  };

  Entry* Find(const std::string& path);
  // Makes the folders on the way to `path`, outermost first.
  void AddParents(const std::string& path);

  std::string executable_ = kDefaultExecutable;
  std::string userContent_;
  std::vector<Entry> entries_;
};

}  // namespace pinewick::testing
