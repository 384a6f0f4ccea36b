/*
 * These tests run the file service against a real temporary folder, which is filled afresh for
 * each test. They cover listing by extension, telling files from folders, reading whole contents
 * and naming the running program. Listings are sorted before they are compared, and failed reads
 * must carry the system's code together with its text.
 */
#include "platform/win32/files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "platform/win32/failure.h"
#include "platform/win32/handles.h"
#include "temp_folder.h"

namespace pinewick::win32 {
namespace {

using Listed = std::tuple<std::string, bool, bool, bool>;  // name, directory, hidden, system

// Makes the comparison independent of the order List returns. Names compare by character code, so
// "Snow.PNG" comes before "album.png", and expected lists must be written in that order.
std::vector<Listed> Sorted(const std::vector<platform::FileEntry>& entries) {
  std::vector<Listed> listed;
  for (const platform::FileEntry& e : entries) listed.emplace_back(e.name, e.directory, e.hidden, e.system);
  std::sort(listed.begin(), listed.end());
  return listed;
}

class Win32FilesTest : public ::testing::Test {
 protected:
  // Beside plain matches there are near misses: "pine.pngx" has a longer extension, "png" has no
  // dot, and "album.png" is a folder.
  void SetUp() override {
    folder.Write("pine.png", "p");
    folder.Write("Snow.PNG", "s");
    folder.Write("notes.txt", "n");
    folder.Write("pine.pngx", "x");
    folder.Write("png", "no extension");
    // Write hands back the path of the new file, which is what the attribute call needs.
    SetFileAttributesA(folder.Write("secret.png", "h").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA(folder.Write("boot.png", "b").c_str(), FILE_ATTRIBUTE_SYSTEM);
    folder.MakeFolder("album.png");
    folder.MakeFolder("sub");
    // Must turn up for its own folder and not for the parent, so a listing that went into
    // subfolders would fail.
    folder.Write("sub\\inner.png", "i");
  }

  TempFolder folder;
  Win32Files files;
};

TEST_F(Win32FilesTest, ListsByExtensionInAnyCase) {
  const std::vector<Listed> pngs = {
      {"Snow.PNG", false, false, false},  {"album.png", true, false, false}, {"boot.png", false, false, true},
      {"pine.png", false, false, false},  {"secret.png", false, true, false},
  };
  struct Case {
    const char* label;
    std::string folder;
    std::string extension;
    std::vector<Listed> expected;
  };
  // The folder may be given with or without its closing separator, and a missing folder gives an
  // empty list rather than an error.
  const Case cases[] = {
      {"lower-case extension", folder.Path(), ".png", pngs},
      {"upper-case extension", folder.Path(), ".PNG", pngs},
      {"folder with its separator", folder.Path() + "\\", ".png", pngs},
      {"other extension", folder.Path(), ".txt", {{"notes.txt", false, false, false}}},
      {"nothing matches", folder.Path(), ".mp3", {}},
      {"inner folder", folder.Path() + "\\sub", ".png", {{"inner.png", false, false, false}}},
      {"missing folder", folder.Path() + "\\absent", ".png", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Sorted(files.List(c.folder, c.extension)), c.expected);
  }
}

// Case does not matter and hidden files count, but a folder does not, even one named like a
// picture.
TEST_F(Win32FilesTest, ExistsOnlyForFiles) {
  EXPECT_TRUE(files.Exists(folder.Path() + "\\pine.png"));
  EXPECT_TRUE(files.Exists(folder.Path() + "\\SNOW.png"));
  EXPECT_TRUE(files.Exists(folder.Path() + "\\secret.png"));
  EXPECT_FALSE(files.Exists(folder.Path() + "\\album.png"));
  EXPECT_FALSE(files.Exists(folder.Path()));
  EXPECT_FALSE(files.Exists(folder.Path() + "\\absent.png"));
}

TEST_F(Win32FilesTest, ReadsWholeFiles) {
  std::vector<std::uint8_t> big(200'000);
  // The second term shifts each run of 256 bytes by one: byte 0 is 0, and byte 256 is 1793, stored
  // as 1. Without it the data would repeat every 256 bytes, and a block read twice or out of place
  // could go unseen.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  folder.Write("big.bin", big);
  folder.Write("empty.bin", std::vector<std::uint8_t>{});

  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
  };
  // An empty file is a successful read of no bytes, not a failure.
  for (const Case& c : {Case{"big.bin", big}, Case{"empty.bin", {}}}) {
    SCOPED_TRACE(c.name);
    const platform::Result<std::vector<std::uint8_t>> read = files.Read(folder.Path() + "\\" + c.name);
    ASSERT_TRUE(read.Ok()) << read.Error().text;
    EXPECT_EQ(read.Value(), c.bytes);
  }
}

// What cannot be read comes back with the system's code and its text for it.
TEST_F(Win32FilesTest, ReadFailuresCarryTheSystemsText) {
  folder.Write("locked.bin", std::vector<std::uint8_t>{1, 2, 3});
  // Share mode 0 refuses every other open while this handle lives, so it must stay in scope until
  // the reads are done.
  const UniqueFile lock(CreateFileA((folder.Path() + "\\locked.bin").c_str(), GENERIC_READ, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(lock);
  struct Case {
    const char* name;
    platform::Failure failure;
  };
  const Case cases[] = {
      {"absent.bin", {ERROR_FILE_NOT_FOUND, "File not found.\r\n"}},
      {"album.png", {ERROR_ACCESS_DENIED, "Access denied.\r\n"}},  // a folder
      {"locked.bin", SystemFailure(ERROR_SHARING_VIOLATION)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Result<std::vector<std::uint8_t>> read = files.Read(folder.Path() + "\\" + c.name);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Error(), c.failure);
    // The locked case takes its expected text from SystemFailure itself, so two empty texts would
    // match above; this rules that out.
    EXPECT_FALSE(read.Error().text.empty());
  }
}

TEST_F(Win32FilesTest, ExecutablePathIsThisProgram) {
  const std::string path = files.ExecutablePath();
  EXPECT_TRUE(files.Exists(path)) << path;
  const std::string name = "win32_services_tests.exe";
  // Needs at least one character before the name, or the subtraction below would wrap around. The
  // name has 24 characters, so the last 25 are compared, separator included.
  ASSERT_GT(path.size(), name.size());
  EXPECT_EQ(path.substr(path.size() - name.size() - 1), "\\" + name);
}

}  // namespace
}  // namespace pinewick::win32
