/*
 * Runs Win32Registry against the real registry under HKEY_CURRENT_USER and uses raw system calls
 * to prepare values and to confirm what was stored. The fixture gives each test a fresh key, held
 * open in `key`, and removes it afterwards. Opened and Read unwrap results that must succeed,
 * FailureOf those that must fail. The last two tests go through ui::RegistryKey on the same
 * backend and check the messages it raises. A test has to close the keys it opens, because
 * TearDown counts them.
 */
#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/failure.h"
#include "support/error_text.h"
#include "support/registry.h"
#include "ui/registry.h"

namespace pinewick::win32 {
namespace {

using platform::RegType;
using platform::RegValue;
using testing::DescribeValue;

// Adds no terminator: "abc" gives three bytes, which is how RegValue holds a string.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// An Outcome carries a failure or nothing, and nothing means success.
const platform::Outcome kDone = std::nullopt;
// Wine's message table's texts, which the backend hands on untouched.
const platform::Failure kFileNotFound{ERROR_FILE_NOT_FOUND, "File not found.\r\n"};
const platform::Failure kAccessDenied{ERROR_ACCESS_DENIED, "Access denied.\r\n"};

// The key a call opened; 0, after a failed check, when it opened none.
platform::RegKey Opened(const platform::Result<platform::RegKey>& opened) {
  // The text after << is evaluated only when the check fails, so Error() is not asked of a result
  // that worked.
  EXPECT_TRUE(opened.Ok()) << opened.Error().text;
  return opened ? *opened : 0;
}

// The failure of a call that must fail; none when it worked.
template <typename T>
platform::Outcome FailureOf(const platform::Result<T>& result) {
  if (result.Ok()) return std::nullopt;
  return result.Error();
}

// What a read that must work found.
std::optional<RegValue> Read(platform::Registry& registry, platform::RegKey key, const std::string& name) {
  // A failed read and a missing value both come out as nullopt, but the failed read has already
  // failed the test by then.
  const platform::Result<std::optional<RegValue>> read = registry.ReadValue(key, name);
  EXPECT_TRUE(read.Ok()) << read.Error().text;
  return read ? *read : std::nullopt;
}

// A key of its own under HKCU\Software\PinewickTests, removed with everything
// in it afterwards. The raw calls are the test's own view of the registry.
class Win32RegistryTest : public ::testing::Test {
 protected:
  // Process id and tick count keep runs that overlap apart; the delete clears whatever an earlier
  // run with the same name left behind. If the key cannot be opened, the assertion keeps the test
  // body from running.
  void SetUp() override {
    path = std::string(kParent) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount());
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    ASSERT_NE(key = Opened(registry.OpenKey(path, true, true)), 0);
  }

  void TearDown() override {
    // TearDown runs even when SetUp failed, and then there is no key to close. The fixture's own
    // key has to go before the count, which must reach 0.
    if (key != 0) registry.CloseKey(key);
    EXPECT_EQ(registry.OpenKeyCount(), 0) << "keys left open";
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kParent);  // only when no other run is using it
  }

  // `sub` is appended as it stands, so it brings its own leading backslash. Any failure to open
  // counts as not there.
  bool RawKeyExists(const std::string& sub) const {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (path + sub).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }

  // Passes on the bytes and their count without adding a terminator or checking them against the
  // type, so a test can store odd values. A failed assertion here leaves only this helper, and the
  // calling test goes on.
  void RawWrite(const std::string& name, DWORD type, const std::vector<std::uint8_t>& data) const {
    ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, path.c_str(), name.c_str(), type, data.data(),
                              static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  static constexpr const char* kParent = "Software\\PinewickTests";
  Win32Registry registry;
  std::string path;
  platform::RegKey key = 0;
};

TEST_F(Win32RegistryTest, ValuesKeepTheirTypeAndBytes) {
  struct Case {
    const char* label;
    RegValue value;
    DWORD systemType;
    std::size_t storedSize;  // as the system counts it: strings with their terminator
  };
  const Case cases[] = {
      {"string", {RegType::kString, Bytes("Snowy pine")}, REG_SZ, 11},
      {"empty string", {RegType::kString, {}}, REG_SZ, 1},
      {"expand string, not expanded", {RegType::kExpandString, Bytes("%TEMP%\\x")}, REG_EXPAND_SZ, 9},
      {"dword", testing::DwordValue(0x12345678), REG_DWORD, 4},
      {"binary", {RegType::kBinary, {0x00, 0x01, 0xff}}, REG_BINARY, 3},
      {"empty binary", {RegType::kBinary, {}}, REG_BINARY, 0},
      {"no type", {RegType::kNone, {0x07}}, REG_NONE, 1},
  };
  // Every case writes to the same name, so each one after the first also replaces a value of
  // another type.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(registry.WriteValue(key, "V", c.value), kDone);
    const std::optional<RegValue> read = Read(registry, key, "V");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.value) << DescribeValue(*read);

    // A second look that bypasses the backend: the round trip alone would pass if writing and
    // reading went wrong in the same way.
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call reports only type and size, and RRF_NOEXPAND leaves %TEMP% as
    // written. "%TEMP%\x" is 8 characters, so 9 bytes are expected.
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, path.c_str(), "V", RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, c.systemType);
    EXPECT_EQ(size, c.storedSize);
  }
}

TEST_F(Win32RegistryTest, ValuesOtherProgramsWroteReadAsStored) {
  struct Case {
    const char* label;
    DWORD systemType;
    std::vector<std::uint8_t> stored;
    RegValue expected;
  };
  // A string loses one closing NUL at most and keeps inner ones: a 0 b 0 reads as a 0 b. Types
  // without a RegType of their own come back as kOther with every byte, so the multi string keeps
  // both closing NULs. A two-byte dword is not padded to four.
  const Case cases[] = {
      {"string without terminator", REG_SZ, Bytes("abc"), {RegType::kString, Bytes("abc")}},
      {"string with inner NUL", REG_SZ, {'a', 0, 'b', 0}, {RegType::kString, {'a', 0, 'b'}}},
      {"short dword", REG_DWORD, {0x01, 0x02}, {RegType::kDword, {0x01, 0x02}}},
      {"multi string", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}, {RegType::kOther, {'a', 0, 'b', 0, 0}}},
      {"qword", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}, {RegType::kOther, {1, 2, 3, 4, 5, 6, 7, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RawWrite("Raw", c.systemType, c.stored);
    const std::optional<RegValue> read = Read(registry, key, "Raw");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.expected) << DescribeValue(*read);
  }
}

TEST_F(Win32RegistryTest, MissingAndDeletedValues) {
  // A missing value reads as none, not as a failure; deleting it is one.
  EXPECT_EQ(Read(registry, key, "Missing"), std::nullopt);
  EXPECT_EQ(registry.DeleteValue(key, "Missing"), kFileNotFound);

  ASSERT_EQ(registry.WriteValue(key, "Gone", testing::StringValue("soon")), kDone);
  EXPECT_EQ(registry.DeleteValue(key, "Gone"), kDone);
  EXPECT_EQ(Read(registry, key, "Gone"), std::nullopt);
  // The second delete fails like that of a value that never existed.
  EXPECT_EQ(registry.DeleteValue(key, "Gone"), kFileNotFound);

  // No type stands for no one system type.
  EXPECT_EQ(registry.WriteValue(key, "Other", RegValue{RegType::kOther, {1}}), SystemFailure(ERROR_INVALID_PARAMETER));
  // The refused write must leave nothing under the name.
  EXPECT_EQ(Read(registry, key, "Other"), std::nullopt);
}

TEST_F(Win32RegistryTest, OpeningAndCreatingKeys) {
  // With the create flag off, a failed open must not make the key as a side effect.
  EXPECT_EQ(FailureOf(registry.OpenKey(path + "\\Absent", false, false)), kFileNotFound);
  EXPECT_FALSE(RawKeyExists("\\Absent"));

  // The flags are create, then writable. One call makes both missing levels, "Made" and "Deeper".
  const platform::RegKey made = Opened(registry.OpenKey(path + "\\Made\\Deeper", true, false));
  EXPECT_NE(made, 0);
  EXPECT_TRUE(RawKeyExists("\\Made\\Deeper"));
  const platform::RegKey child = Opened(registry.OpenSubKey(key, "Made", false, true));
  EXPECT_NE(child, 0);
  const platform::RegKey grandchild = Opened(registry.OpenSubKey(child, "Deeper\\Deepest", true, true));
  EXPECT_NE(grandchild, 0);
  EXPECT_TRUE(RawKeyExists("\\Made\\Deeper\\Deepest"));
  EXPECT_EQ(FailureOf(registry.OpenSubKey(child, "Absent", false, true)), kFileNotFound);
  // The fixture's key, made, child and grandchild; the two failed opens add nothing.
  EXPECT_EQ(registry.OpenKeyCount(), 4);

  for (const platform::RegKey k : {made, child, grandchild}) registry.CloseKey(k);
  EXPECT_EQ(registry.OpenKeyCount(), 1);
  // A closed or unknown key is nothing to read from, write to or open under.
  const platform::Failure invalidHandle = SystemFailure(ERROR_INVALID_HANDLE);
  // `child` still holds its old number, which must not reach any key once closed, even though
  // "Made" itself still exists.
  EXPECT_EQ(FailureOf(registry.ReadValue(child, "V")), invalidHandle);
  EXPECT_EQ(registry.WriteValue(child, "V", testing::DwordValue(1)), invalidHandle);
  EXPECT_EQ(registry.DeleteValue(child, "V"), invalidHandle);
  EXPECT_EQ(FailureOf(registry.OpenSubKey(child, "Deeper", true, true)), invalidHandle);
  // Closing a key twice, or closing 0, must change nothing; the count in TearDown still has to
  // come out at 0.
  registry.CloseKey(child);
  registry.CloseKey(0);
}

TEST_F(Win32RegistryTest, ReadOnlyKeysChangeNothing) {
  ASSERT_EQ(registry.WriteValue(key, "Kept", testing::DwordValue(5)), kDone);
  // Made through the writable key and closed at once, so that a subkey exists for the read-only
  // key to open below.
  registry.CloseKey(Opened(registry.OpenSubKey(key, "Existing", true, true)));
  ASSERT_TRUE(RawKeyExists("\\Existing"));
  const platform::RegKey readOnly = Opened(registry.OpenKey(path, false, false));
  ASSERT_NE(readOnly, 0);

  // The system's refusal comes back with its own code and text.
  EXPECT_EQ(Read(registry, readOnly, "Kept"), testing::DwordValue(5));
  EXPECT_EQ(registry.WriteValue(readOnly, "Kept", testing::DwordValue(6)), kAccessDenied);
  EXPECT_EQ(registry.DeleteValue(readOnly, "Kept"), kAccessDenied);
  // Read through the writable key, to show that neither refused call touched the stored 5.
  EXPECT_EQ(Read(registry, key, "Kept"), testing::DwordValue(5));

  // Not made, so it is not there to open.
  EXPECT_EQ(FailureOf(registry.OpenSubKey(readOnly, "New", true, true)), kFileNotFound);
  EXPECT_FALSE(RawKeyExists("\\New"));
  // Create is set here as well, but the key already exists, so a read-only parent is enough to
  // open it.
  const platform::RegKey existing = Opened(registry.OpenSubKey(readOnly, "Existing", true, false));
  EXPECT_NE(existing, 0);
  registry.CloseKey(existing);
  registry.CloseKey(readOnly);
}

// Every text the registry layer shows the user, each brought about by the
// real registry refusing something.
TEST_F(Win32RegistryTest, RegistryKeyErrorsFromTheRealRegistry) {
  // Size decides which message a number read gives. The two bytes of "Text" fit into a 32-bit
  // number and draw the complaint about the type; "Wide" and "LongText" hold eight bytes, do not
  // fit, and draw "Failed to get data".
  RawWrite("Text", REG_SZ, {'7', 0});
  RawWrite("Number", REG_DWORD, {7, 0, 0, 0});
  RawWrite("Wide", REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0});
  RawWrite("LongText", REG_SZ, Bytes("12345678"));
  const std::string tooLong(300, 'k');  // key names stop at 255 characters

  struct Case {
    const char* label;
    // Gets the shared writable key; the read-only case ignores it and opens its own.
    std::function<void(ui::RegistryKey& writable)> call;
    std::string error;
  };
  const std::string keyPath = path;
  const Case cases[] = {
      {"number read from a string", [](ui::RegistryKey& k) { k.ReadInteger("Text"); },
       "Invalid data type for 'Text'"},
      {"string read from a number", [](ui::RegistryKey& k) { k.ReadString("Number"); },
       "Invalid data type for 'Number'"},
      {"number that is not there", [](ui::RegistryKey& k) { k.ReadInteger("Missing"); },
       "Failed to get data for 'Missing'"},
      {"number wider than 32 bits", [](ui::RegistryKey& k) { k.ReadInteger("Wide"); },
       "Failed to get data for 'Wide'"},
      {"number from a long string", [](ui::RegistryKey& k) { k.ReadInteger("LongText"); },
       "Failed to get data for 'LongText'"},
      {"write through a read-only key",
       [&](ui::RegistryKey&) {
         // Lives inside the lambda, so it is gone again before TearDown counts the open keys.
         ui::RegistryKey readOnly(registry, keyPath, false, ui::KeyAccess::kRead);
         readOnly.WriteString("Visible", "1");
       },
       "Failed to set data for 'Visible'"},
      {"key name too long", [&](ui::RegistryKey& k) { k.CreateSubKey(tooLong); }, "Failed to create key " + tooLong},
  };
  ui::RegistryKey writable(registry, path, false, ui::KeyAccess::kReadWrite);
  ASSERT_TRUE(writable.IsOpen());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(testing::ErrorOf([&] { c.call(writable); }), c.error);
  }
}

// Another program removes the key while the widget holds it open.
TEST_F(Win32RegistryTest, RegistryKeyErrorsAfterTheKeyWasRemoved) {
  // The create flag is set because the fixture's key starts out without a "Settings" subkey.
  ui::RegistryKey settings(registry, path + "\\Settings", true, ui::KeyAccess::kReadWrite);
  ASSERT_TRUE(settings.IsOpen());
  settings.WriteString("Visible", "1");
  // The system lets a key be deleted while a handle to it is open; the handle stays, but
  // operations through it are refused from then on.
  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, (path + "\\Settings").c_str()), ERROR_SUCCESS);

  EXPECT_EQ(testing::ErrorOf([&] { settings.WriteString("Visible", "0"); }), "Failed to set data for 'Visible'");
  EXPECT_EQ(testing::ErrorOf([&] { settings.CreateSubKey("Placement"); }), "Failed to create key Placement");
  // "Visible" held a string, yet the message is not the one about the type: nothing can be read
  // any more, so there is no type to complain of.
  EXPECT_EQ(testing::ErrorOf([&] { settings.ReadInteger("Visible"); }), "Failed to get data for 'Visible'");
  // Neither the write nor CreateSubKey may bring the removed key back.
  EXPECT_FALSE(RawKeyExists("\\Settings"));
}

}  // namespace
}  // namespace pinewick::win32
