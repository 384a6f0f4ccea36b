/*
 * Feeds the settings file registry damaged text, failing file systems and competing writers, and
 * checks that what it was not asked to change survives. Tests put a file or folder in some state,
 * call the registry, then compare the file's bytes and the values read back, often through a
 * second registry on the same path. The killed writer test forks a child that runs WriteForever
 * and proves the leftover file whole by rebuilding its contents with Pattern. Cases that rest on
 * file modes are skipped for root.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/qt/registry.h"
#include "platform/qt/settings_document.h"
#include "settings_file/checks.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::qt {
namespace {

// Splits at newlines without keeping them. A last line without a newline still counts, so a cut
// file yields its cut line, and a final newline adds no empty line: "a\n\nb" gives "a", "" and
// "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    start = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// ------------------------------------------------------------------ damaged content

struct Expected {
  const char* name;
  std::optional<RegValue> value;  // nullopt: must read as missing
};

TEST_F(SettingsFileTest, UnreadableLinesAreSkippedAndKeptWhenTheFileIsRewritten) {
  using namespace std::string_literals;
  // `unreadable` counts lines, not values. The bad section case gives 4, for [K\\Bad], B, [K%zz]
  // and C, because values under a section that cannot be read have no key to belong to, until the
  // next good [K]. A repeated name or section is readable and adds nothing.
  const struct {
    const char* what;
    std::string text;
    std::vector<Expected> reads;  // in the key K; none: K must not exist
    int unreadable;
  } cases[] = {
      {"garbage between values",
       "[K]\n\"A\" = dword 1\nthis is no value\n\x01\x02\xff binary junk\n= string \"no name\"\n\"B\" = string \"b\"\n",
       {{"A", Dword(1)}, {"B", Text("b")}},
       3},
      {"a file cut inside a text", "[K]\n\"A\" = dword 1\n\"B\" = string \"cut sh", {{"A", Dword(1)}, {"B", {}}}, 1},
      {"a file cut inside bytes", "[K]\n\"A\" = dword 1\n\"C\" = binary [00 ff", {{"A", Dword(1)}, {"C", {}}}, 1},
      {"a file cut inside a section line", "[K]\n\"A\" = dword 1\n[Other\\Ke", {{"A", Dword(1)}}, 1},
      {"bad escapes",
       "[K]\n\"A\" = string \"x\\q\"\n\"B\" = string \"\\x4\"\n\"C\" = string \"\\xzz\"\n\"D\" = string \"ok\\\\\"\n"
       "\"E\\\" = dword 1\n",
       {{"A", {}}, {"B", {}}, {"C", {}}, {"D", Text("ok\\")}, {"E", {}}},
       4},
      {"names and text that are not UTF-8",
       "[K]\n\"Gr\xfc\xdf\" = dword 1\n\"T\" = string \"caf\xe9\"\n\"Ok\" = dword 2\n",
       {{"Gr\xfc\xdf", {}}, {"T", {}}, {"Ok", Dword(2)}},
       2},
      {"bad numbers, bytes and types",
       "[K]\n\"A\" = dword 4294967296\n\"B\" = dword 0x1ffffffff\n\"C\" = dword -1\n\"D\" = dword 0xff\n"
       "\"E\" = float 1.5\n\"F\" = binary [0 1]\n\"G\" = binary [00,01]\n\"H\" = dword 7 and more\n",
       {{"A", {}}, {"B", {}}, {"C", {}}, {"D", Dword(255)}, {"E", {}}, {"F", {}}, {"G", {}}, {"H", {}}},
       7},
      {"the same name twice: the last wins", "[K]\n\"A\" = dword 1\n\"a\" = dword 2\n", {{"A", Dword(2)}}, 0},
      {"one key in two sections", "[K]\n\"A\" = dword 1\n[Z]\n[k]\n\"B\" = dword 2\n",
       {{"A", Dword(1)}, {"B", Dword(2)}}, 0},
      {"values before any section", "\"A\" = dword 1\n[K]\n\"B\" = dword 2\n", {{"A", {}}, {"B", Dword(2)}}, 1},
      {"a bad section line hides its lines",
       "[K]\n\"A\" = dword 1\n[K\\\\Bad]\n\"B\" = dword 2\n[K%zz]\n\"C\" = dword 3\n[K]\n\"D\" = dword 4\n",
       {{"A", Dword(1)}, {"B", {}}, {"C", {}}, {"D", Dword(4)}},
       4},
      {"Windows line ends", "[K]\r\n\"A\" = string \"x\"\r\n\"B\" = dword 3\r\n", {{"A", Text("x")}, {"B", Dword(3)}},
       0},
      {"NUL bytes inside lines", "[K]\n\"A\" = string \"a\0b\"\n\"B\" = dword 3\n\0\n"s,
       {{"A", {}}, {"B", Dword(3)}}, 2},
      {"comments, blank lines and loose spacing",
       "# a comment\n; another\n\n  [K]  \n\t\"A\"\t=   dword   7  \n  \"B\"=string\"x\"\n",
       {{"A", Dword(7)}, {"B", Text("x")}}, 0},
      {"a picture where the settings should be", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\n"s, {}, 3},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    const std::string path = folder / "Pinewick.conf";
    WriteWholeFile(path, c.text);
    EXPECT_EQ(SettingsDocument::Parse(c.text).UnreadableLineCount(), c.unreadable);

    const auto check = [&](SettingsFileRegistry& registry, const std::vector<Expected>& reads) {
      const auto key = registry.OpenKey("K", false, false);
      // The assertion leaves the lambda only. When no reads are expected the loop below does not
      // run, so *key is used only on an opened key.
      ASSERT_EQ(key.Ok(), !reads.empty()) << (key ? "K exists" : key.Error().text);
      for (const Expected& e : reads) {
        const auto read = Read(registry, *key, e.name);
        EXPECT_EQ(read, e.value) << e.name << ": " << Describe(read);
      }
    };
    SettingsFileRegistry registry(path);
    check(registry, c.reads);

    // A write keeps every line it did not change, and the file means what it meant.
    const RegKey key = Open(registry, "K", true, true);
    // Some of the files end inside a line. The new value must not be glued to that line, or the
    // count and the read of New below would go wrong.
    ASSERT_EQ(registry.WriteValue(key, "New", Dword(9)), std::nullopt);
    const std::string rewritten = ReadWholeFile(path);
    for (const std::string& line : Lines(c.text)) {
      EXPECT_NE(rewritten.find(line), std::string::npos) << "lost the line \"" << line << "\"";
    }
    EXPECT_EQ(SettingsDocument::Parse(rewritten).UnreadableLineCount(), c.unreadable);
    std::vector<Expected> after = c.reads;
    after.push_back({"New", Dword(9)});
    // A second registry holds nothing from the first, so it shows what the file itself says.
    SettingsFileRegistry fresh(path);
    check(fresh, after);
  }
}

// Names match in any case, so both lines set one value and the later one holds. Removing only that
// line would bring the 1 back, so the delete also turns the earlier line into a comment that keeps
// its text.
TEST_F(SettingsFileTest, AShadowedValueDoesNotComeBackWhenTheLaterOneIsDeleted) {
  WriteWholeFile(path_, "[K]\n\"Left\" = dword 1\n\"LEFT\" = dword 2\n");
  SettingsFileRegistry registry(path_);
  const RegKey key = Open(registry, "K", false, true);
  ASSERT_EQ(registry.DeleteValue(key, "left"), std::nullopt);
  EXPECT_EQ(Read(registry, key, "Left"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(path_), "[K]\n# shadowed by a later line: \"Left\" = dword 1\n");
  SettingsFileRegistry fresh(path_);
  EXPECT_EQ(Read(fresh, Open(fresh, "K", false, false), "Left"), std::nullopt);
}

// ------------------------------------------------------------------ failing file system

TEST_F(SettingsFileTest, AFileThatCannotBeReadFailsWithTheReason) {
  const struct {
    const char* what;
    std::function<std::string(const std::string& folder)> make;  // the settings path
    int code;
    bool rootToo;  // root reads whatever the modes say
  } cases[] = {
      {"a folder where the file should be",
       [](const std::string& folder) {
         ::mkdir((folder + "/Pinewick.conf").c_str(), 0700);
         return folder + "/Pinewick.conf";
       },
       EISDIR, true},
      {"a file where its folder should be",
       [](const std::string& folder) {
         WriteWholeFile(folder + "/Quillmark", "[K]\n");
         return folder + "/Quillmark/Pinewick.conf";
       },
       ENOTDIR, true},
      {"a file the user may not read",
       [](const std::string& folder) {
         WriteWholeFile(folder + "/Pinewick.conf", "[K]\n\"A\" = dword 1\n");
         ::chmod((folder + "/Pinewick.conf").c_str(), 0);
         return folder + "/Pinewick.conf";
       },
       EACCES, false},
  };
  for (const auto& c : cases) {
    if (!c.rootToo && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    SettingsFileRegistry registry(c.make(folder.Path()));
    // Tries a plain open and one that may create: a file that cannot be read must not pass for an
    // empty one when a key is made.
    for (const bool create : {false, true}) {
      const auto key = registry.OpenKey("K", create, create);
      ExpectFailure(key, c.code, create ? "making K" : "opening K");
      if (!key) {
        EXPECT_NE(key.Error().text.find(registry.Path()), std::string::npos) << key.Error().text;
      }
    }
  }
}

// Each case breaks the file or folder under a registry that already holds an open key, tries a
// write, a delete and a new key, then mends it. The file must be as before, the value in memory
// still 1, and no temporary file left.
TEST_F(SettingsFileTest, AFailedWriteChangesNothingAndSaysWhy) {
  // Lies outside folder_, so the folder itself can be moved here. The cases can share the name
  // because mendIt moves it back.
  const std::string saved = scratch_ / "saved";
  const struct {
    const char* what;
    std::function<void()> breakIt;
    std::function<void()> mendIt;
    int code;
    bool rootToo;
  } cases[] = {
      {"its folder became a file",
       [&] {
         std::rename(folder_.c_str(), saved.c_str());
         WriteWholeFile(folder_, "not a folder");
       },
       [&] {
         // The file has to go first, as rename will not put a folder over a file.
         std::remove(folder_.c_str());
         std::rename(saved.c_str(), folder_.c_str());
       },
       ENOTDIR, true},
      {"the file became a folder",
       [&] {
         std::rename(path_.c_str(), saved.c_str());
         ::mkdir(path_.c_str(), 0700);
       },
       [&] {
         ::rmdir(path_.c_str());
         std::rename(saved.c_str(), path_.c_str());
       },
       EISDIR, true},
      {"its folder became read-only", [&] { ::chmod(folder_.c_str(), 0500); },
       [&] { ::chmod(folder_.c_str(), 0700); }, EACCES, false},
  };
  SettingsFileRegistry registry(path_);
  const RegKey key = Open(registry, kMainForm, true, true);
  ASSERT_EQ(registry.WriteValue(key, "Left", Dword(1)), std::nullopt);
  const std::string before = ReadWholeFile(path_);
  for (const auto& c : cases) {
    if (!c.rootToo && ::geteuid() == 0) continue;
    SCOPED_TRACE(c.what);
    c.breakIt();
    ExpectFailure(registry.WriteValue(key, "Left", Dword(2)), c.code, "writing");
    ExpectFailure(registry.DeleteValue(key, "Left"), c.code, "deleting");
    ExpectFailure(registry.OpenKey("Software\\New", true, true), c.code, "making a key");
    c.mendIt();
    EXPECT_EQ(ReadWholeFile(path_), before);
    EXPECT_EQ(Read(registry, key, "Left"), Dword(1)) << "the failed write stayed in memory";
    EXPECT_EQ(TemporaryFiles(folder_), std::vector<std::string>());
  }
}

// ------------------------------------------------------------------ other writers

// 16 KiB that tell which round made them, so a mixed or cut value shows.
std::vector<std::uint8_t> Pattern(std::uint32_t round) {
  std::vector<std::uint8_t> bytes(16384);
  // The next round shifts every byte by 31, and i / 251 keeps the blocks of 256 from being alike,
  // so a piece from a neighbouring round or another place shows: byte 251 is 253 in round 1 and 28
  // in round 2.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(round * 31 + i * 7 + i / 251);
  // The round itself goes in the first four bytes, lowest first, as DwordOf reads them: round 258
  // starts 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(round >> (8 * i));
  return bytes;
}

// Undoes Dword. Data that is not four bytes long gives 0, the same as a stored 0.
std::uint32_t DwordOf(const RegValue& value) {
  return value.data.size() != 4 ? 0
                                 : static_cast<std::uint32_t>(value.data[0] | value.data[1] << 8 |
                                                              value.data[2] << 16 | value.data[3] << 24);
}

// Writes rounds from `first` on until killed: the pattern, then the counter.
[[noreturn]] void WriteForever(const std::string& path, std::uint32_t first, int ready) {
  SettingsFileRegistry registry(path);
  const auto key = registry.OpenKey(kMainForm, true, true);
  // Leaves with _exit because this runs in a forked child, where the exit handlers and buffered
  // output copied from the test program must not run a second time. The codes 2, 3 and 4 show up
  // in the status the parent prints.
  if (!key) ::_exit(2);
  for (std::uint32_t round = first;; ++round) {
    // Both calls return a failure or nullopt, so true means the write failed. The pattern has to
    // go before the counter, as the parent allows for a pattern one round ahead.
    if (registry.WriteValue(*key, "Pattern", {RegType::kBinary, Pattern(round)}) ||
        registry.WriteValue(*key, "Counter", Dword(round))) {
      ::_exit(3);
    }
    // Sent after the first whole round, so a parent that got the byte knows both values are in the
    // file.
    if (round == first && ::write(ready, "r", 1) != 1) ::_exit(4);
  }
}

// Twelve times over, a child writes rounds and is killed after a random delay. The kill may fall
// inside a write, yet the file must parse without a bad line, keep the comment and the Fixed
// value, and hold the whole pattern of one round.
TEST_F(SettingsFileTest, AWriterKilledAtAnyMomentLeavesAWholeOldOrNewFile) {
  WriteWholeFile(path_, "# written by hand\n[Software\\Quillmark\\Pinewick\\MainForm]\n\"Fixed\" = string \"kept\"\n"
                        "\"Counter\" = dword 0\n");
  std::random_device seeder;
  const unsigned seed = seeder();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uint32_t counter = 0;
  for (int kill = 0; kill < 12; ++kill) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      // Starts one past the last counter seen, so rounds keep rising from child to child. The call
      // does not return, so the child never reaches the checks below.
      WriteForever(path_, counter + 1, pipe[1]);
    }
    ::close(pipe[1]);
    char ready = 0;
    // Waits for the child's byte. The parent has closed its own write end, so a child that dies
    // early gives end of file: read returns 0 and the test does not hang.
    const bool started = ::read(pipe[0], &ready, 1) == 1;
    ::close(pipe[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(random)));
    ::kill(child, SIGKILL);
    // The child is waited for before the file is read, so none of its writes can still be going
    // on.
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "the writer stopped before its first write, status " << status;
    // True only for a child ended by a signal; one that left through _exit(3) after a failed write
    // fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed, status " << status;

    const std::string text = ReadWholeFile(path_);
    ASSERT_EQ(SettingsDocument::Parse(text).UnreadableLineCount(), 0) << "kill " << kill << " left:\n"
                                                                        << text.substr(0, 400);
    EXPECT_EQ(text.rfind("# written by hand\n", 0), 0u);
    SettingsFileRegistry reader(path_);
    const RegKey key = Open(reader, kMainForm, false, false);
    EXPECT_EQ(Read(reader, key, "Fixed"), Text("kept"));
    const auto count = Read(reader, key, "Counter");
    const auto pattern = Read(reader, key, "Pattern");
    ASSERT_TRUE(count && pattern) << "kill " << kill;
    const std::uint32_t now = DwordOf(*count);
    // The round comes from the pattern's own first four bytes, and Pattern is run again for it to
    // compare all 16384. After a kill between the two writes of round 8, the counter is 7 and the
    // pattern 8.
    const std::uint32_t patternRound = DwordOf({RegType::kDword, {pattern->data.begin(), pattern->data.begin() + 4}});
    // The pattern is written first, so it is the counter's round or the one after.
    EXPECT_TRUE(patternRound == now || patternRound == now + 1) << "counter " << now << ", pattern " << patternRound;
    EXPECT_EQ(pattern->data, Pattern(patternRound)) << "kill " << kill;
    EXPECT_GE(now, counter) << "the file went back in time";
    counter = now;
  }
  // The next writer clears what the killed ones left half made.
  SettingsFileRegistry registry(path_);
  ASSERT_EQ(registry.WriteValue(Open(registry, kMainForm, false, true), "Done", Dword(1)), std::nullopt);
  EXPECT_EQ(TemporaryFiles(folder_), std::vector<std::string>());
}

// Two registries on one path act as two programs would. The test passes nothing between them but
// the file, so each has to notice what the other wrote there.
TEST_F(SettingsFileTest, EachInstanceSeesWhatOthersWrote) {
  SettingsFileRegistry first(path_);
  SettingsFileRegistry second(path_);
  const RegKey one = Open(first, kMainForm, true, true);
  const RegKey two = Open(second, kMainForm, false, true);
  ASSERT_NE(one, 0);
  ASSERT_NE(two, 0);

  ASSERT_EQ(first.WriteValue(one, "Left", Dword(1)), std::nullopt);
  EXPECT_EQ(Read(second, two, "Left"), Dword(1));
  ASSERT_EQ(second.WriteValue(two, "Left", Dword(2)), std::nullopt);
  ASSERT_EQ(second.WriteValue(two, "Top", Dword(3)), std::nullopt);
  EXPECT_EQ(Read(first, one, "Left"), Dword(2));
  // A write starts from the file as it is, not from what this instance read last.
  ASSERT_EQ(first.WriteValue(one, "Width", Dword(4)), std::nullopt);
  EXPECT_EQ(Read(second, two, "Top"), Dword(3));
  EXPECT_EQ(Read(first, one, "Top"), Dword(3));
  ASSERT_EQ(second.DeleteValue(two, "Left"), std::nullopt);
  EXPECT_EQ(Read(first, one, "Left"), std::nullopt);

  // A person's edit, in place and of the same size as before.
  std::string text = ReadWholeFile(path_);
  // "dword 3" is Top's text, as Left is deleted and Width is 4. Seven bytes replace seven, so the
  // size stays the same.
  text.replace(text.find("dword 3"), 7, "dword 8");
  // Opened without O_TRUNC and written in place, so neither the size nor the inode changes, and a
  // check on those two alone would miss the edit.
  const int file = ::open(path_.c_str(), O_WRONLY);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::pwrite(file, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  ::close(file);
  EXPECT_EQ(Read(first, one, "Top"), Dword(8));

  // A key taken out of the file by hand fails through the handles still open on it.
  WriteWholeFile(path_, "[Other]\n");
  // The handle is still open, so the errno is ENOENT for the missing key, not the EBADF of a
  // closed handle. The write must not bring the key back either.
  ExpectFailure(first.ReadValue(one, "Top"), ENOENT, "reading");
  ExpectFailure(first.WriteValue(one, "Top", Dword(9)), ENOENT, "writing");
  EXPECT_EQ(ReadWholeFile(path_), "[Other]\n");
}

// Opening with create is enough to make the folders and the file, whose modes are checked before
// any value is written.
TEST_F(SettingsFileTest, ItsFoldersArePrivateAndTheFileKeepsItsMode) {
  SettingsFileRegistry registry(path_);
  const RegKey key = Open(registry, kMainForm, true, true);
  ASSERT_NE(key, 0);
  struct stat info {};
  for (const std::string& made : {scratch_ / "config", folder_}) {
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
  }
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  ::chmod(path_.c_str(), 0640);
  // A mode set by hand must outlast a write: 0640 stays and does not fall back to the 0600 of a
  // new file.
  ASSERT_EQ(registry.WriteValue(key, "Left", Dword(1)), std::nullopt);
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(TemporaryFiles(folder_), std::vector<std::string>());
}

}  // namespace
}  // namespace pinewick::qt
