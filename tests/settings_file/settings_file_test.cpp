/*
 * Checks the ordinary behaviour of the settings file registry: values keep their bytes, the text
 * on disk has an exact form, keys match in any case, handles carry rights, and the default path
 * comes from the environment. Several tests write through one registry and read through another on
 * the same path, or compare the file's text, so that the file and not memory gives the answer.
 * Refused calls are matched by errno. The last test changes environment variables of the whole
 * process and puts them back before it checks the results.
 */
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/registry.h"
#include "platform/qt/settings_document.h"
#include "settings_file/checks.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::qt {
namespace {

// ------------------------------------------------------------------ values

TEST_F(SettingsFileTest, EveryTypeComesBackByteForByteThroughTheFile) {
  std::vector<std::uint8_t> large(200000);
  // Adding i / 256 makes each block of 256 bytes differ from the one before, so a lost or repeated
  // block shows: byte 0 is 0 and byte 256 is 1.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  // The cases mix odd sizes, empty data, an empty name and characters that mean something in the
  // file's own format. "controls" needs its length of 8 given, since a bare C string would stop at
  // the leading NUL and be empty.
  const std::pair<std::string, RegValue> cases[] = {
      {"SkinName", Text("Snow")},
      {"SoundPath", Value(RegType::kExpandString, "%HOME%\\Sounds")},
      {"Left", Dword(0x12345678)},
      {"Short dword", {RegType::kDword, {1, 2}}},
      {"Shape", {RegType::kBinary, {0x00, 0x7f, 0xff, 0x00}}},
      {"Empty text", Text("")},
      {"Empty expand", Value(RegType::kExpandString, "")},
      {"Empty bytes", {RegType::kBinary, {}}},
      {"Nothing", {RegType::kNone, {}}},
      {"Some other type", {RegType::kOther, {0x61, 0x00, 0x62, 0x00, 0x00}}},
      {"Large", {RegType::kBinary, large}},
      {"Gru\xc3\x9f \xe9\x9b\xaa", Text("Schnee \xe2\x98\x83 \xf0\x9f\x8e\x84")},
      {"a = [b]\\c\"d\" #e", Text("line one\nline two\r\n= [x] \\ \"q\" \ttab ; # %41 \\x41")},
      {"controls", Text(std::string("\0\x01\x1f\x7f end", 8))},
      {"Latin-1 \xe9", Text("caf\xe9 \xc3 \xed\xa0\x80")},  // not UTF-8: a lone byte, a cut pair, a surrogate
      {"", Text("the key's default value")},
  };
  {
    // The writer is gone before the reader starts, so what comes back has been through the file.
    SettingsFileRegistry writer(path_);
    const RegKey key = Open(writer, kMainForm, true, true);
    ASSERT_NE(key, 0);
    for (const auto& [name, value] : cases) EXPECT_EQ(writer.WriteValue(key, name, value), std::nullopt) << name;
  }
  SettingsFileRegistry reader(path_);
  const RegKey key = Open(reader, kMainForm, false, false);
  ASSERT_NE(key, 0);
  for (const auto& [name, value] : cases) {
    const auto read = Read(reader, key, name);
    EXPECT_EQ(read, value) << name << ": " << Describe(read);
  }
  // One line for the key and one for each value, every one of them readable.
  const std::string text = ReadWholeFile(path_);
  // Sixteen values and one section line make 17 newlines, so the line breaks inside "line
  // one\nline two" must have been escaped.
  EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), std::size(cases) + 1);
  EXPECT_EQ(SettingsDocument::Parse(text).UnreadableLineCount(), 0);
}

TEST_F(SettingsFileTest, ValuesAreWrittenAsLinesAPersonCanRead) {
  SettingsFileRegistry registry(path_);
  const RegKey key = Open(registry, kMainForm, true, true);
  const RegKey odd = Open(registry, "Software\\100% a\tb", true, true);
  ASSERT_NE(key, 0);
  ASSERT_NE(odd, 0);
  const std::pair<std::string, RegValue> values[] = {
      {"SkinName", Text("Snow")},
      {"SoundPath", Value(RegType::kExpandString, "%HOME%\\Sounds")},
      {"Left", Dword(120)},
      {"Odd", {RegType::kDword, {1, 2}}},
      {"Shape", {RegType::kBinary, {0x00, 0x7f, 0xff}}},
      {"Kept", {RegType::kOther, {0x61, 0x00}}},
      {"Nothing", {RegType::kNone, {}}},
      {"Note", Text("a\nb \"c\" \x01\xe9 \xc3\xa9")},
  };
  for (const auto& [name, value] : values) ASSERT_EQ(registry.WriteValue(key, name, value), std::nullopt) << name;
  ASSERT_EQ(registry.WriteValue(odd, "=", Dword(0)), std::nullopt);

  // Values stand in the order of their writes, with a blank line between the sections. A dword
  // that is not four bytes long is listed as bytes, [01 02]. Text doubles backslashes and escapes
  // control bytes and the lone \xe9, while the valid pair \xc3\xa9 stays as it is. Section names
  // use percent codes instead: % becomes %25 and the tab %09.
  EXPECT_EQ(ReadWholeFile(path_),
            "[Software\\Quillmark\\Pinewick\\MainForm]\n"
            "\"SkinName\" = string \"Snow\"\n"
            "\"SoundPath\" = expand \"%HOME%\\\\Sounds\"\n"
            "\"Left\" = dword 120\n"
            "\"Odd\" = dword [01 02]\n"
            "\"Shape\" = binary [00 7f ff]\n"
            "\"Kept\" = other [61 00]\n"
            "\"Nothing\" = none []\n"
            "\"Note\" = string \"a\\nb \\\"c\\\" \\x01\\xe9 \xc3\xa9\"\n"
            "\n"
            "[Software\\100%25 a%09b]\n"
            "\"=\" = dword 0\n");
}

// ------------------------------------------------------------------ keys

TEST_F(SettingsFileTest, KeysAreFoundInAnyCaseAndSubKeysJoinTheirPaths) {
  SettingsFileRegistry registry(path_);
  const RegKey form = Open(registry, kMainForm, true, true);
  ASSERT_NE(form, 0);
  ASSERT_EQ(registry.WriteValue(form, "Left", Dword(5)), std::nullopt);

  // Opened without create, so it succeeds only if the lookup ignores case.
  const RegKey shouted = Open(registry, "SOFTWARE\\quillmark\\PINEWICK\\mainform", false, false);
  EXPECT_EQ(Read(registry, shouted, "left"), Dword(5));
  // The parts above a key exist with it, and a child opened through one is the same key.
  const RegKey vendor = Open(registry, "software\\QUILLMARK", false, false);
  // The path given for a child may hold several parts, which are joined to the path of the parent
  // key.
  const auto child = registry.OpenSubKey(vendor, "Pinewick\\MAINFORM", false, false);
  ASSERT_TRUE(child.Ok());
  EXPECT_EQ(Read(registry, *child, "Left"), Dword(5));

  // A new key beside it takes the case its parents were written with, and its own values.
  const RegKey other = Open(registry, "software\\quillmark\\Other", true, true);
  ASSERT_EQ(registry.WriteValue(other, "Left", Dword(6)), std::nullopt);
  EXPECT_EQ(Read(registry, form, "Left"), Dword(5));
  // The call said software\quillmark, but the section takes the spelling already in the file, so
  // one parent does not appear in two forms.
  EXPECT_NE(ReadWholeFile(path_).find("\n[Software\\Quillmark\\Other]\n\"Left\" = dword 6\n"), std::string::npos)
      << ReadWholeFile(path_);

  // The root is a key too.
  const RegKey root = Open(registry, "", false, true);
  // The empty path names the root, which opens without create because it is there without being
  // made.
  ASSERT_EQ(registry.WriteValue(root, "At the root", Text("yes")), std::nullopt);
  SettingsFileRegistry fresh(path_);
  EXPECT_EQ(Read(fresh, Open(fresh, "", false, false), "At the root"), Text("yes"));
  EXPECT_EQ(Read(fresh, Open(fresh, "Software\\Quillmark\\Other", false, false), "Left"), Dword(6));

  // Each path has an empty part: between two backslashes, before the first or after the last. Both
  // calls pass create, so such a path is refused even when keys may be made.
  for (const char* bad : {"A\\\\B", "\\A", "A\\", "Software\\\\Quillmark"}) {
    ExpectFailure(registry.OpenKey(bad, true, true), EINVAL, std::string("opening ") + bad);
    ExpectFailure(registry.OpenSubKey(form, bad, true, true), EINVAL, std::string("opening the child ") + bad);
  }
}

TEST_F(SettingsFileTest, HandlesKeepTheRegistryRules) {
  SettingsFileRegistry registry(path_);
  const RegKey writable = Open(registry, kMainForm, true, true);
  ASSERT_EQ(registry.WriteValue(writable, "Left", Dword(1)), std::nullopt);
  // The rights belong to the handle and not to the key: this one refuses writes that `writable`
  // allows on the same key.
  const RegKey readOnly = Open(registry, kMainForm, false, false);
  const RegKey closed = Open(registry, kMainForm, false, true);
  registry.CloseKey(closed);
  const std::string before = ReadWholeFile(path_);

  // Each call is wrapped so that it runs in the loop below. ENOENT means the thing named is
  // missing, EACCES that the handle may not write, and EBADF that the handle is closed or, like
  // 999, was never given out. Deleting a missing value is a failure, while reading one gives
  // nullopt without an error.
  const struct {
    const char* what;
    int code;
    std::function<std::optional<platform::Failure>()> call;
  } cases[] = {
      {"opening a missing key", ENOENT, [&] { return Failed(registry.OpenKey("Software\\Missing", false, true)); }},
      {"opening a missing child", ENOENT,
       [&] { return Failed(registry.OpenSubKey(writable, "Missing", false, false)); }},
      {"making a child through a read-only key", EACCES,
       [&] { return Failed(registry.OpenSubKey(readOnly, "New", true, true)); }},
      {"writing through a read-only key", EACCES, [&] { return registry.WriteValue(readOnly, "Left", Dword(2)); }},
      {"deleting through a read-only key", EACCES, [&] { return registry.DeleteValue(readOnly, "Left"); }},
      {"deleting a missing value", ENOENT, [&] { return registry.DeleteValue(writable, "Missing"); }},
      {"reading through a closed key", EBADF, [&] { return Failed(registry.ReadValue(closed, "Left")); }},
      {"writing through a closed key", EBADF, [&] { return registry.WriteValue(closed, "Left", Dword(2)); }},
      {"reading through a key never opened", EBADF, [&] { return Failed(registry.ReadValue(999, "Left")); }},
      {"opening a child of a key never opened", EBADF,
       [&] { return Failed(registry.OpenSubKey(999, "X", true, true)); }},
      {"deleting through a key never opened", EBADF, [&] { return registry.DeleteValue(999, "Left"); }},
  };
  for (const auto& c : cases) ExpectFailure(c.call(), c.code, c.what);
  EXPECT_EQ(ReadWholeFile(path_), before) << "a refused call changed the file";
  EXPECT_EQ(Read(registry, writable, "Left"), Dword(1));
}

// ------------------------------------------------------------------ where

TEST_F(SettingsFileTest, TheDefaultPathFollowsXdgConfigHomeThenHome) {
  // The first absolute path wins: XDG_CONFIG_HOME as it is, else HOME with /.config added. Unset,
  // empty and relative count alike, so "relative/config" with /home/ann gives a path under
  // /home/ann/.config. Nothing is tidied, which is why "/xdg/" leaves a double slash. With neither
  // usable the call fails with ENOENT.
  const struct {
    const char* xdg;
    const char* home;
    const char* path;  // nullptr: no folder to keep them in
  } cases[] = {
      {"/xdg", "/home/ann", "/xdg/Quillmark/Pinewick.conf"},
      {"/xdg/", "/home/ann", "/xdg//Quillmark/Pinewick.conf"},
      {nullptr, "/home/ann", "/home/ann/.config/Quillmark/Pinewick.conf"},
      {"", "/home/ann", "/home/ann/.config/Quillmark/Pinewick.conf"},
      {"relative/config", "/home/ann", "/home/ann/.config/Quillmark/Pinewick.conf"},
      {"/xdg", nullptr, "/xdg/Quillmark/Pinewick.conf"},
      {nullptr, nullptr, nullptr},
      {"", "", nullptr},
      {"relative", "also/relative", nullptr},
  };
  for (const auto& c : cases) {
    const auto path = SettingsPathFor(c.xdg, c.home);
    const std::string where = std::string("XDG_CONFIG_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                              " HOME=" + (c.home ? c.home : "(unset)");
    if (c.path == nullptr) {
      ExpectFailure(path, ENOENT, where);
    } else {
      EXPECT_EQ(path ? *path : path.Error().text, c.path) << where;
    }
  }

  // From the environment itself, restored afterwards.
  const auto saved = [](const char* name) {
    const char* value = std::getenv(name);
    // Copied into a string, as the setenv calls below may make the pointer from getenv invalid.
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto restore = [](const char* name, const std::optional<std::string>& value) {
    // A variable that was unset is unset again, not left empty.
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  };
  const auto xdg = saved("XDG_CONFIG_HOME");
  const auto home = saved("HOME");
  ::setenv("XDG_CONFIG_HOME", "/from/xdg", 1);
  ::setenv("HOME", "/from/home", 1);
  const auto fromXdg = DefaultSettingsPath();
  ::unsetenv("XDG_CONFIG_HOME");
  const auto fromHome = DefaultSettingsPath();
  ::setenv("HOME", "not/absolute", 1);
  // XDG_CONFIG_HOME is unset and HOME is relative here, so the answer has to come from the user's
  // entry in the password database.
  const auto fromPasswords = DefaultSettingsPath();
  // Restored before any check, so an ASSERT that ends the test early cannot leave the changed
  // values to later tests.
  restore("XDG_CONFIG_HOME", xdg);
  restore("HOME", home);

  EXPECT_EQ(fromXdg ? *fromXdg : fromXdg.Error().text, "/from/xdg/Quillmark/Pinewick.conf");
  EXPECT_EQ(fromHome ? *fromHome : fromHome.Error().text, "/from/home/.config/Quillmark/Pinewick.conf");
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(fromPasswords ? *fromPasswords : fromPasswords.Error().text,
            std::string(user->pw_dir) + "/.config/Quillmark/Pinewick.conf");
}

}  // namespace
}  // namespace pinewick::qt
