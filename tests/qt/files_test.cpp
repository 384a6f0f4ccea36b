/*
 * Checks where QtFiles places the program's and the user's folders, and how it lists, reads and
 * reports entries of the real file system. The folder tests pass a made-up executable path to the
 * constructor, so nothing has to be installed; a default-constructed QtFiles reports the running
 * executable. Where the user's folder depends on the environment, ScopedVariable sets it for one
 * case. The listing and reading tests create their entries in a ScratchFolder and compare flags,
 * bytes and error texts.
 */
#include "platform/qt/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "settings_file/scratch_folder.h"

// What the contract suite leaves to the backend: where the program's files
// and the user's own are, and how the file system's entries are flagged.

namespace pinewick::qt {
namespace {

// Sets an environment variable for one test (unset: nullptr), as it was after.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable changes, since the pointer from getenv may not
    // survive setenv or unsetenv.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    // An empty optional means the variable was not set, which differs from set to an empty string:
    // the first is removed again, the second written back as "".
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps after another object had changed it.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers here pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(QtFilesTest, TheExecutableIsTheRunningOne) {
  QtFiles files;
  // canonical resolves symbolic links and dots, so the expected path is the real one.
  EXPECT_EQ(files.ExecutablePath(), std::filesystem::canonical(PINEWICK_TEST_EXECUTABLE).string());
  // The build tree has no "bin": the program's files are beside it.
  EXPECT_EQ(files.ProgramFolder(), std::filesystem::canonical(PINEWICK_TEST_EXECUTABLE).parent_path().string() + "/");
}

TEST(QtFilesTest, AnInstalledProgramsFolderIsShareBesideItsBin) {
  // Only a file directly inside a folder named exactly "bin" counts as installed:
  // "/usr/bin/pinewick" loses "bin" and gains "share/pinewick/". "sbin", "bin.old" and a folder
  // below "bin" do not count, and the program's files are then beside it. The executable's own
  // name plays no part, as "widget" shows.
  const struct {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"/usr/bin/pinewick", "/usr/share/pinewick/"},
      {"/opt/Pine Wick/bin/widget", "/opt/Pine Wick/share/pinewick/"},
      {"/home/ann/.local/bin/pinewick", "/home/ann/.local/share/pinewick/"},
      {"/bin/pinewick", "/share/pinewick/"},
      {"/home/ann/build/pinewick", "/home/ann/build/"},
      {"/usr/sbin/pinewick", "/usr/sbin/"},
      {"/usr/bin.old/pinewick", "/usr/bin.old/"},
      {"/usr/bin/tools/pinewick", "/usr/bin/tools/"},
  };
  for (const auto& c : cases) EXPECT_EQ(QtFiles(c.executable).ProgramFolder(), c.folder) << c.executable;
}

TEST(QtFilesTest, TheUsersOwnFolderComesBeforeTheProgramFolder) {
  // XDG_DATA_HOME is used only when it holds an absolute path; unset, empty and relative values
  // all fall back to ".local/share" under HOME. A trailing slash must not be doubled.
  const struct {
    const char* label;
    const char* dataHome;
    const char* home;
    std::vector<std::string> folders;
  } cases[] = {
      {"XDG_DATA_HOME", "/srv/data", "/home/ann", {"/srv/data/pinewick/", "/usr/share/pinewick/"}},
      {"trailing slash", "/srv/data/", "/home/ann", {"/srv/data/pinewick/", "/usr/share/pinewick/"}},
      {"unset", nullptr, "/home/ann", {"/home/ann/.local/share/pinewick/", "/usr/share/pinewick/"}},
      {"empty", "", "/home/ann", {"/home/ann/.local/share/pinewick/", "/usr/share/pinewick/"}},
      {"relative", "data", "/home/ann", {"/home/ann/.local/share/pinewick/", "/usr/share/pinewick/"}},
  };
  for (const auto& c : cases) {
    // nullptr removes the variable and "" sets it empty, so these are two separate cases. Both
    // objects need names: an unnamed one would restore its variable before ContentFolders is
    // called.
    const ScopedVariable data("XDG_DATA_HOME", c.dataHome);
    const ScopedVariable home("HOME", c.home);
    EXPECT_EQ(QtFiles("/usr/bin/pinewick").ContentFolders(), c.folders) << c.label;
  }
}

TEST(QtFilesTest, BackslashesAndSlashesNameTheSamePath) {
  const ScratchFolder folder;
  WriteWholeFile(folder / "skins/Frosty Night.png", "png");
  QtFiles files("/usr/bin/pinewick");
  // On Linux a backslash is an ordinary character in a file name, so unless it is translated the
  // first path would name a missing file in the scratch folder.
  for (const std::string& path : {folder / "skins\\Frosty Night.png", folder / "skins/Frosty Night.png"}) {
    EXPECT_TRUE(files.Exists(path)) << path;
    const auto bytes = files.Read(path);
    // The bytes are dereferenced next, so a failed read has to end the test here.
    ASSERT_TRUE(bytes.Ok()) << path;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "png");
  }
  EXPECT_EQ(files.List(folder / "skins\\", ".png").size(), 1u);
}

TEST(QtFilesTest, EntriesAreFlaggedAsTheFileSystemHasThem) {
  const ScratchFolder folder;
  WriteWholeFile(folder / "plain.png", "");
  WriteWholeFile(folder / ".hidden.png", "");
  // Creates a folder whose own name ends in ".png". The file inside it must not be listed, as List
  // does not descend.
  WriteWholeFile(folder / "folder.png/inside.png", "");
  std::filesystem::create_directory_symlink(folder / "folder.png", folder / "linked folder.png");
  std::filesystem::create_symlink(folder / "plain.png", folder / "linked file.png");
  std::filesystem::create_symlink(folder / "missing.png", folder / "dangling.png");
  struct Flags {
    bool directory, hidden, system;
    bool operator==(const Flags&) const = default;
  };
  std::vector<std::pair<std::string, Flags>> listed;
  // The upper-case extension must still match the lower-case names.
  for (const platform::FileEntry& e : QtFiles().List(folder.Path(), ".PNG")) {
    listed.push_back({e.name, {e.directory, e.hidden, e.system}});
  }
  // The order List gives is not part of this test, so both sides are put in name order.
  std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // A link takes the directory flag of its target. The dangling one is still listed, as a plain
  // file, though Exists below denies it because its target is missing.
  const std::vector<std::pair<std::string, Flags>> expected = {
      {".hidden.png", {false, true, false}},   {"dangling.png", {false, false, false}},
      {"folder.png", {true, false, false}},    {"linked file.png", {false, false, false}},
      {"linked folder.png", {true, false, false}}, {"plain.png", {false, false, false}},
  };
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(QtFiles().Exists(folder / "linked file.png"));
  EXPECT_FALSE(QtFiles().Exists(folder / "dangling.png"));
}

TEST(QtFilesTest, AReadThatFailsSaysWhatAndWhy) {
  const ScratchFolder folder;
  WriteWholeFile(folder / "sub/file.mp3", "x");
  // Three ways to fail: nothing at the path, a folder where a file is wanted, and a path that runs
  // through a file as if it were a folder.
  const struct {
    std::string path;
    int code;
  } cases[] = {
      {folder / "missing.mp3", ENOENT},
      {folder / "sub", EISDIR},
      {folder / "sub/file.mp3/more", ENOTDIR},
  };
  QtFiles files;
  for (const auto& c : cases) {
    const auto read = files.Read(c.path);
    ASSERT_FALSE(read.Ok()) << c.path;
    // The code is the plain errno value, and the text ends in that value's strerror, so ENOENT
    // gives "Cannot read", the quoted path and "No such file or directory".
    EXPECT_EQ(read.Error().code, static_cast<std::uint32_t>(c.code)) << c.path;
    EXPECT_EQ(read.Error().text, "Cannot read \"" + c.path + "\": " + std::strerror(c.code));
  }
}

}  // namespace
}  // namespace pinewick::qt
