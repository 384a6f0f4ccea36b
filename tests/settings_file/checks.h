/*
 * Builds registry values, opens and reads keys with a check on the call, and compares failures by
 * errno. Open and Read record a failed call and still return a plain value; ExpectFailure does the
 * reverse and fails when the call worked. The fixture gives each test a path inside a scratch
 * folder of its own.
 */
#pragma once

// What the settings file tests share: values, calls that check as they go,
// and the fixture's folder.

#include <dirent.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/qt/registry.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::qt {

using platform::RegKey;
using platform::RegType;
using platform::RegValue;

inline constexpr char kMainForm[] = "Software\\Quillmark\\Pinewick\\MainForm";

inline RegValue Value(RegType type, const std::string& bytes) { return {type, {bytes.begin(), bytes.end()}}; }
inline RegValue Text(const std::string& text) { return Value(RegType::kString, text); }
inline RegValue Dword(std::uint32_t n) {
  // Little-endian, lowest byte first: 0x12345678 is stored as 78 56 34 12.
  return {RegType::kDword,
          {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n >> 16),
           static_cast<std::uint8_t>(n >> 24)}};
}

inline std::string Describe(const std::optional<RegValue>& value) {
  if (!value) return "missing";
  std::string text = "type " + std::to_string(static_cast<int>(value->type)) + ", " +
                     std::to_string(value->data.size()) + " bytes:";
  for (std::size_t i = 0; i < value->data.size() && i < 16; ++i) text += " " + std::to_string(value->data[i]);
  return text;
}

inline std::string Strerror(int code) { return std::generic_category().message(code); }

// 0, after a failed check, when the key did not open.
inline RegKey Open(SettingsFileRegistry& registry, const std::string& path, bool create, bool writable) {
  const auto key = registry.OpenKey(path, create, writable);
  EXPECT_TRUE(key.Ok()) << "opening " << path << ": " << (key ? "" : key.Error().text);
  return key ? *key : 0;
}

// nullopt has two causes: the value is missing, which passes here, or the call failed, which has
// already been recorded as a failed check.
inline std::optional<RegValue> Read(SettingsFileRegistry& registry, RegKey key, const std::string& name) {
  const auto read = registry.ReadValue(key, name);
  EXPECT_TRUE(read.Ok()) << "reading " << name << ": " << (read ? "" : read.Error().text);
  return read ? *read : std::nullopt;
}

// A failure must be this errno with its text; `where` names the call.
inline void ExpectFailure(const std::optional<platform::Failure>& failure, int code, const std::string& where) {
  ASSERT_TRUE(failure.has_value()) << where << " worked";
  EXPECT_EQ(failure->code, static_cast<std::uint32_t>(code)) << where << ": " << failure->text;
  EXPECT_NE(failure->text.find(Strerror(code)), std::string::npos) << where << ": " << failure->text;
}
// Turns a Result into the form WriteValue and DeleteValue return, so that one check serves both:
// nullopt for success, else the failure.
template <class T>
std::optional<platform::Failure> Failed(const platform::Result<T>& result) {
  return result ? std::nullopt : std::optional(result.Error());
}
template <class T>
void ExpectFailure(const platform::Result<T>& result, int code, const std::string& where) {
  ExpectFailure(Failed(result), code, where);
}

// Matches ".tmp-" anywhere in the name. A folder that cannot be opened gives an empty list, the
// same as a folder with none.
inline std::vector<std::string> TemporaryFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* listing = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      if (std::string(entry->d_name).find(".tmp-") != std::string::npos) names.emplace_back(entry->d_name);
    }
    ::closedir(listing);
  }
  return names;
}

// A settings file two folders down in a fresh folder, not made yet.
class SettingsFileTest : public ::testing::Test {
 protected:
  // Must stay the first member: folder_ and path_ are built from it in declaration order.
  ScratchFolder scratch_;
  const std::string folder_ = scratch_ / "config/Quillmark";
  const std::string path_ = folder_ + "/Pinewick.conf";
};

}  // namespace pinewick::qt
