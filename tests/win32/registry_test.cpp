#include "platform/win32/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/error_text.h"
#include "support/registry.h"
#include "ui/registry.h"

namespace pinewick::win32 {
namespace {

using platform::RegType;
using platform::RegValue;
using testing::DescribeValue;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A key of its own under HKCU\Software\PinewickTests, removed with everything
// in it afterwards. The raw calls are the test's own view of the registry.
class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = std::string(kParent) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount());
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    ASSERT_NE(key = registry.OpenKey(path, true, true), 0);
  }

  void TearDown() override {
    if (key != 0) registry.CloseKey(key);
    EXPECT_EQ(registry.OpenKeyCount(), 0) << "keys left open";
    RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, kParent);  // only when no other run is using it
  }

  bool RawKeyExists(const std::string& sub) const {
    HKEY opened = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (path + sub).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(registry.WriteValue(key, "V", c.value));
    const std::optional<RegValue> read = registry.ReadValue(key, "V");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.value) << DescribeValue(*read);

    DWORD type = 0;
    DWORD size = 0;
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
    const std::optional<RegValue> read = registry.ReadValue(key, "Raw");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, c.expected) << DescribeValue(*read);
  }
}

TEST_F(Win32RegistryTest, MissingAndDeletedValues) {
  EXPECT_EQ(registry.ReadValue(key, "Missing"), std::nullopt);
  EXPECT_FALSE(registry.DeleteValue(key, "Missing"));

  ASSERT_TRUE(registry.WriteValue(key, "Gone", testing::StringValue("soon")));
  EXPECT_TRUE(registry.DeleteValue(key, "Gone"));
  EXPECT_EQ(registry.ReadValue(key, "Gone"), std::nullopt);
  EXPECT_FALSE(registry.DeleteValue(key, "Gone"));

  // No type stands for no one system type.
  EXPECT_FALSE(registry.WriteValue(key, "Other", RegValue{RegType::kOther, {1}}));
  EXPECT_EQ(registry.ReadValue(key, "Other"), std::nullopt);
}

TEST_F(Win32RegistryTest, OpeningAndCreatingKeys) {
  EXPECT_EQ(registry.OpenKey(path + "\\Absent", false, false), 0);
  EXPECT_FALSE(RawKeyExists("\\Absent"));

  const platform::RegKey made = registry.OpenKey(path + "\\Made\\Deeper", true, false);
  EXPECT_NE(made, 0);
  EXPECT_TRUE(RawKeyExists("\\Made\\Deeper"));
  const platform::RegKey child = registry.OpenSubKey(key, "Made", false, true);
  EXPECT_NE(child, 0);
  const platform::RegKey grandchild = registry.OpenSubKey(child, "Deeper\\Deepest", true, true);
  EXPECT_NE(grandchild, 0);
  EXPECT_TRUE(RawKeyExists("\\Made\\Deeper\\Deepest"));
  EXPECT_EQ(registry.OpenSubKey(child, "Absent", false, true), 0);
  EXPECT_EQ(registry.OpenKeyCount(), 4);

  for (const platform::RegKey k : {made, child, grandchild}) registry.CloseKey(k);
  EXPECT_EQ(registry.OpenKeyCount(), 1);
  // A closed or unknown key is nothing to read from, write to or open under.
  EXPECT_EQ(registry.ReadValue(child, "V"), std::nullopt);
  EXPECT_FALSE(registry.WriteValue(child, "V", testing::DwordValue(1)));
  EXPECT_EQ(registry.OpenSubKey(child, "Deeper", true, true), 0);
  registry.CloseKey(child);
  registry.CloseKey(0);
}

TEST_F(Win32RegistryTest, ReadOnlyKeysChangeNothing) {
  ASSERT_TRUE(registry.WriteValue(key, "Kept", testing::DwordValue(5)));
  registry.CloseKey(registry.OpenSubKey(key, "Existing", true, true));
  ASSERT_TRUE(RawKeyExists("\\Existing"));
  const platform::RegKey readOnly = registry.OpenKey(path, false, false);
  ASSERT_NE(readOnly, 0);

  EXPECT_EQ(registry.ReadValue(readOnly, "Kept"), testing::DwordValue(5));
  EXPECT_FALSE(registry.WriteValue(readOnly, "Kept", testing::DwordValue(6)));
  EXPECT_FALSE(registry.DeleteValue(readOnly, "Kept"));
  EXPECT_EQ(registry.ReadValue(key, "Kept"), testing::DwordValue(5));

  EXPECT_EQ(registry.OpenSubKey(readOnly, "New", true, true), 0);
  EXPECT_FALSE(RawKeyExists("\\New"));
  const platform::RegKey existing = registry.OpenSubKey(readOnly, "Existing", true, false);
  EXPECT_NE(existing, 0);
  registry.CloseKey(existing);
  registry.CloseKey(readOnly);
}

// Every text the registry layer shows the user, each brought about by the
// real registry refusing something.
TEST_F(Win32RegistryTest, RegistryKeyErrorsFromTheRealRegistry) {
  RawWrite("Text", REG_SZ, {'7', 0});
  RawWrite("Number", REG_DWORD, {7, 0, 0, 0});
  RawWrite("Wide", REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0});
  RawWrite("LongText", REG_SZ, Bytes("12345678"));
  const std::string tooLong(300, 'k');  // key names stop at 255 characters

  struct Case {
    const char* label;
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
  ui::RegistryKey settings(registry, path + "\\Settings", true, ui::KeyAccess::kReadWrite);
  ASSERT_TRUE(settings.IsOpen());
  settings.WriteString("Visible", "1");
  ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, (path + "\\Settings").c_str()), ERROR_SUCCESS);

  EXPECT_EQ(testing::ErrorOf([&] { settings.WriteString("Visible", "0"); }), "Failed to set data for 'Visible'");
  EXPECT_EQ(testing::ErrorOf([&] { settings.CreateSubKey("Placement"); }), "Failed to create key Placement");
  EXPECT_EQ(testing::ErrorOf([&] { settings.ReadInteger("Visible"); }), "Failed to get data for 'Visible'");
  EXPECT_FALSE(RawKeyExists("\\Settings"));
}

}  // namespace
}  // namespace pinewick::win32
