/*
 * Checks QtShell in two parts: opening addresses through xdg-open, and keeping a start-up entry in
 * an autostart folder. The first part reads back from files what a child process really received
 * as arguments. The second compares the entry's text, the folder's contents, permissions and error
 * codes after writes and removals beneath a scratch folder. Both parts change environment
 * variables of the whole test process, so these have to be put back for later tests.
 */
#include "platform/qt/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qt/qt_application.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::qt {
namespace {

namespace fs = std::filesystem;

// ------------------------------------------------------------------ xdg-open

// A stand-in xdg-open first on PATH: each call leaves a file of its arguments,
// each ended by a zero byte, written whole before it is named.
class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shell's process number, $$, gives each call a file of its own. printf repeats its format
    // for each argument, so the arguments a and b leave the bytes a, zero, b, zero.
    WriteWholeFile(folder_ / "bin/xdg-open",
                   "#!/bin/sh\n"
                   "out=\"" + folder_ / "calls" + "/call.$$\"\n"
                   "printf '%s\\0' \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    fs::permissions(folder_ / "bin/xdg-open", fs::perms::owner_all);
    fs::create_directory(folder_ / "calls");
    const char* path = std::getenv("PATH");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned. An
    // unset PATH is kept as an empty string.
    savedPath_ = path != nullptr ? path : "";
    ::setenv("PATH", (folder_ / "bin:" + savedPath_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", savedPath_.c_str(), 1); }

  // The arguments of the one call the stand-in has had; nullopt when none came.
  std::optional<std::vector<std::string>> NextCall() {
    std::optional<fs::path> call;
    const auto arrived = [&] {
      for (const auto& entry : fs::directory_iterator(folder_ / "calls")) {
        // A .tmp file may still be growing; the script's mv gives it its final name in one step.
        if (entry.path().extension() != ".tmp") call = entry.path();
      }
      return call.has_value();
    };
    if (!testing::PumpUntil(arrived, 10000)) return std::nullopt;
    const std::string bytes = ReadWholeFile(call->string());
    // Removed so that the next wait cannot take this call for a new one.
    fs::remove(*call);
    std::vector<std::string> arguments;
    // Relies on the zero byte after each argument. For a, zero, b, c, zero: start 0 finds the end
    // at 1 and takes "a"; start 2 finds 4 and takes "bc"; start 5 equals the size and ends the
    // loop. An empty argument is kept as an empty string.
    for (std::size_t start = 0; start < bytes.size();) {
      const std::size_t end = bytes.find('\0', start);
      arguments.push_back(bytes.substr(start, end - start));
      start = end + 1;
    }
    return arguments;
  }

  testing::TestApplication application_;
  ScratchFolder folder_;
  std::string savedPath_;
};

TEST_F(OpenTest, EachAddressArrivesAsTheOneArgumentExactly) {
  const std::string addresses[] = {
      "https://www.pinewick.example/?t=1",
      "mailto:?subject=Pinewick%20for%20computer%20desktop&body=Good%20day%21%0D%0A",
      // What a shell would split, expand, redirect or run.
      "mailto:ann@pinewick.example?subject=a b&body=it's \"quoted\"; rm -rf ~ $(id) `id` | cat > x & $HOME *",
      "https://pinewick.example/a\tb\\c?d=\xC3\xA9",
  };
  QtShell shell(folder_ / "autostart");
  for (const std::string& address : addresses) {
    shell.Open(address);
    // Comparing the whole vector also catches an address split into several arguments, or an extra
    // option passed beside it.
    EXPECT_EQ(NextCall(), std::vector<std::string>{address}) << address;
  }
  EXPECT_FALSE(fs::exists(folder_ / "x")) << "a shell read the address";
}

// PATH names one folder that was never created, so the search finds no program. Open must come
// back without throwing, and the short pump lets events that follow a failed start be handled
// inside the test.
TEST_F(OpenTest, NoXdgOpenIsNoFailure) {
  ::setenv("PATH", (folder_ / "empty").c_str(), 1);
  QtShell shell(folder_ / "autostart");
  shell.Open("https://www.pinewick.example/");
  testing::PumpFor(50);
  EXPECT_TRUE(fs::is_empty(folder_ / "calls"));
}

// ------------------------------------------------------------------ start-up entry

std::string EntryFor(const std::string& exec) {
  // The exec text goes in as given, so each test spells out the quoted form by hand. Calling
  // ExecArgument here would let an error in it pass on both sides of the comparison.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pinewick\n"
         "Comment=Counts down to the holidays on the desktop\n"
         "Exec=" + exec + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

// Two layers of escaping meet here. Inside the double quotes a quote, backtick, dollar sign or
// backslash takes a backslash; the desktop file's own string rule then doubles each backslash. So
// a quote gets two backslashes before it, and one backslash in the path becomes four. A percent
// sign is doubled because a single one starts a field code in Exec.
TEST(ExecArgumentTest, QuotesThePathAsTheDesktopEntrySpecificationReadsIt) {
  const struct {
    const char* path;
    const char* exec;
  } cases[] = {
      {"/usr/bin/pinewick", R"("/usr/bin/pinewick")"},
      {"/opt/Count Down/pinewick", R"("/opt/Count Down/pinewick")"},
      {R"(/opt/say "hi"/pinewick)", R"("/opt/say \\"hi\\"/pinewick")"},
      {R"(/opt/back\slash/p)", R"("/opt/back\\\\slash/p")"},
      {"/opt/$HOME/`id`/p", R"("/opt/\\$HOME/\\`id\\`/p")"},
      {"/opt/50%/%f", R"("/opt/50%%/%%f")"},
      {"/opt/it's; rm -rf ~ | & > < * ? # ( ) ~/p", R"("/opt/it's; rm -rf ~ | & > < * ? # ( ) ~/p")"},
      {"/opt/line\nbreak\ttab\rreturn", R"("/opt/line\nbreak\ttab\rreturn")"},
      {"/opt/caf\xC3\xA9/p", "\"/opt/caf\xC3\xA9/p\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecArgument(c.path), c.exec) << c.path;
}

// Members are initialised in the order declared, and each is built from the one above, so the
// order must stay. The autostart folder and its parent do not exist yet: the first write has to
// make them.
class StartupEntryTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  const std::string autostart_ = folder_ / "config/autostart";
  QtShell shell_{autostart_};

  // Directory order is unspecified, so a test expecting several names must sort them. The iterator
  // throws when the folder does not exist.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(autostart_)) names.push_back(entry.path().filename());
    return names;
  }
};

TEST_F(StartupEntryTest, TheEntryAppearsWithItsContentAndGoes) {
  const std::string path = autostart_ + "/pinewick.desktop";
  ASSERT_EQ(shell_.WriteStartupEntry("pinewick", "/opt/Count Down/bin/pinewick"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(path), EntryFor(R"("/opt/Count Down/bin/pinewick")"));
  EXPECT_EQ(Names(), std::vector<std::string>{"pinewick.desktop"}) << "a temporary file was left";
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // The XDG base directory rules ask for mode 0700 on folders a program has to create.
  EXPECT_EQ(fs::status(autostart_).permissions(), fs::perms::owner_all) << "a folder it made";

  // Written again for a moved program: replaced whole.
  ASSERT_EQ(shell_.WriteStartupEntry("pinewick", R"(/home/ann/it's "here"/pinewick)"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(path), EntryFor(R"("/home/ann/it's \\"here\\"/pinewick")"));

  ASSERT_EQ(shell_.RemoveStartupEntry("pinewick"), std::nullopt);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(Names().empty());
  // Removing a missing entry counts as success, so a caller need not check for it first.
  EXPECT_EQ(shell_.RemoveStartupEntry("pinewick"), std::nullopt) << "nothing to remove";
}

TEST_F(StartupEntryTest, EachNameHasItsOwnEntry) {
  ASSERT_EQ(shell_.WriteStartupEntry("pinewick", "/usr/bin/pinewick"), std::nullopt);
  ASSERT_EQ(shell_.WriteStartupEntry("widget", "/home/ann/bin/widget"), std::nullopt);
  ASSERT_EQ(shell_.RemoveStartupEntry("pinewick"), std::nullopt);
  EXPECT_EQ(Names(), std::vector<std::string>{"widget.desktop"});
  EXPECT_EQ(ReadWholeFile(autostart_ + "/widget.desktop"), EntryFor(R"("/home/ann/bin/widget")"));
}

TEST_F(StartupEntryTest, TheDefaultFolderIsTheUsersConfigFolder) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // The value is copied before setenv can invalidate the pointer. The pointer itself is later only
  // compared with null, to tell a variable that was unset from one that was empty.
  const std::string restore = saved != nullptr ? saved : "";
  ::setenv("XDG_CONFIG_HOME", (folder_ / "xdg").c_str(), 1);
  QtShell shell;
  ASSERT_EQ(shell.StartupEntryPath("pinewick").Ok(), true);
  EXPECT_EQ(*shell.StartupEntryPath("pinewick"), folder_ / "xdg/autostart/pinewick.desktop");
  ASSERT_EQ(shell.WriteStartupEntry("pinewick", "/usr/bin/pinewick"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(folder_ / "xdg/autostart/pinewick.desktop"), EntryFor(R"("/usr/bin/pinewick")"));
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  // The XDG rules say a relative path in this variable is to be ignored, so the folder falls back
  // to .config under HOME.
  EXPECT_EQ(*QtShell().StartupEntryPath("pinewick"), std::string(home) + "/.config/autostart/pinewick.desktop");
  if (saved != nullptr) {
    ::setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

TEST_F(StartupEntryTest, AnEntryThatCannotBeWrittenFailsAndLeavesWhatWasThere) {
  ASSERT_EQ(shell_.WriteStartupEntry("pinewick", "/usr/bin/pinewick"), std::nullopt);
  // A folder where the entry belongs: the rename fails, the temporary file goes.
  fs::create_directory(autostart_ + "/other.desktop");
  WriteWholeFile(autostart_ + "/other.desktop/keep", "");
  const platform::Outcome failure = shell_.WriteStartupEntry("other", "/usr/bin/pinewick");
  ASSERT_TRUE(failure.has_value());
  // POSIX names EISDIR for a file renamed onto a folder and EEXIST or ENOTEMPTY for a folder that
  // is not empty; this one is both.
  EXPECT_TRUE(failure->code == EISDIR || failure->code == ENOTEMPTY || failure->code == EEXIST) << failure->code;
  EXPECT_NE(failure->text.find(autostart_ + "/other.desktop"), std::string::npos) << failure->text;
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  // Exactly these two names: the temporary file is gone and the earlier entry is still there.
  EXPECT_EQ(names, (std::vector<std::string>{"other.desktop", "pinewick.desktop"}));
  EXPECT_EQ(ReadWholeFile(autostart_ + "/pinewick.desktop"), EntryFor(R"("/usr/bin/pinewick")"));

  // A file where the folder belongs.
  QtShell blocked(folder_ / "config/autostart/pinewick.desktop/autostart");
  // The path runs through pinewick.desktop, a regular file, so no folder can be made beneath it.
  const platform::Outcome notFolder = blocked.WriteStartupEntry("pinewick", "/usr/bin/pinewick");
  ASSERT_TRUE(notFolder.has_value());
  EXPECT_EQ(notFolder->code, static_cast<std::uint32_t>(ENOTDIR));
  EXPECT_EQ(ReadWholeFile(autostart_ + "/pinewick.desktop"), EntryFor(R"("/usr/bin/pinewick")"));
}

TEST_F(StartupEntryTest, ANameThatIsNotAFileNameIsRefused) {
  // The last name needs its explicit length of 3; built from the literal alone it would stop at
  // the zero byte and become the valid name "a".
  for (const std::string& name : std::vector<std::string>{"", ".", "..", "../pinewick", "a/b", std::string("a\0b", 3)}) {
    const platform::Outcome written = shell_.WriteStartupEntry(name, "/usr/bin/pinewick");
    ASSERT_TRUE(written.has_value()) << name;
    EXPECT_EQ(written->code, static_cast<std::uint32_t>(EINVAL)) << name;
    const platform::Outcome removed = shell_.RemoveStartupEntry(name);
    ASSERT_TRUE(removed.has_value()) << name;
    EXPECT_EQ(removed->code, static_cast<std::uint32_t>(EINVAL)) << name;
  }
  // The refusal has to come before any folder is made. The name "../pinewick" would have landed
  // one level up, which the next check looks at.
  EXPECT_FALSE(fs::exists(autostart_));
  EXPECT_FALSE(fs::exists(folder_ / "config/pinewick.desktop"));
}

}  // namespace
}  // namespace pinewick::qt
