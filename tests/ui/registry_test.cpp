/*
 * Checks reading, writing, deleting and opening through RegistryKey against a fake registry that
 * counts handles and logs changes. A test puts values into the fake, opens a key with a create
 * flag and an access mode, and compares results or the text of the raised error. Two kinds of
 * failure are kept apart: a key that cannot be opened is a quiet state to be asked for with
 * IsOpen, while failed writes, failed integer reads and failed key creation raise an error that
 * names the value or key.
 */
#include "ui/registry.h"

#include <gtest/gtest.h>

#include "support/error_text.h"

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/registry.h"

namespace pinewick::ui {
namespace {

using platform::RegType;
using platform::RegValue;
using testing::TestRegistry;

constexpr const char* kPath = "Software\\Quillmark\\Pinewick";

// Builds a value byte by byte, so that a case can have a length or ending unusual for its type,
// such as a number of two bytes.
RegValue Raw(RegType type, std::vector<std::uint8_t> bytes) { return RegValue{type, std::move(bytes)}; }

using pinewick::testing::ErrorOf;

class RegistryKeyTest : public ::testing::Test {
 protected:
  // Runs after the test body has ended and its local keys are destroyed, so a handle still open
  // here was leaked.
  void TearDown() override {
    EXPECT_EQ(registry.OpenHandleCount(), 0);
    EXPECT_EQ(registry.BadCloseCount(), 0);
  }

  TestRegistry registry;
};

struct StringCase {
  const char* label;
  RegValue stored;
  std::optional<std::string> text;  // nullopt: the read raises `error`
  std::string error;
};

TEST_F(RegistryKeyTest, ReadStringTakesOnlyStringTypes) {
  const StringCase cases[] = {
      {"plain", testing::StringValue("snow"), "snow", ""},
      {"expandable", Raw(RegType::kExpandString, {'%', 'A', '%'}), "%A%", ""},
      {"stored with its terminator", Raw(RegType::kString, {'a', 'b', 0}), "ab", ""},
      {"ends at the first NUL", Raw(RegType::kString, {'a', 0, 'b'}), "a", ""},
      {"empty", Raw(RegType::kString, {}), "", ""},
      {"number", testing::DwordValue(1), std::nullopt, "Invalid data type for 'V'"},
      {"binary", Raw(RegType::kBinary, {'a'}), std::nullopt, "Invalid data type for 'V'"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.label);
    registry.SetValue(kPath, "V", c.stored);
    const RegistryKey key(registry, kPath, false, KeyAccess::kRead);
    if (c.text) {
      EXPECT_EQ(key.ReadString("V"), c.text);
      // The fallback stands in for a missing value only. A stored one wins, even when it is empty.
      EXPECT_EQ(key.ReadString("V", "fallback"), *c.text);
    } else {
      EXPECT_EQ(ErrorOf([&] { (void)key.ReadString("V"); }), c.error);
      // A value of the wrong type raises the error even when a fallback is given.
      EXPECT_EQ(ErrorOf([&] { (void)key.ReadString("V", "fallback"); }), c.error);
    }
  }
}

TEST_F(RegistryKeyTest, MissingStringGivesNothingOrTheFallback) {
  registry.CreateKey(kPath);
  const RegistryKey key(registry, kPath, false, KeyAccess::kRead);
  EXPECT_FALSE(key.ValueExists("V"));
  // The key is open and only the value is missing. The nullopt lets a caller tell this from a
  // stored empty string.
  EXPECT_EQ(key.ReadString("V"), std::nullopt);
  EXPECT_EQ(key.ReadString("V", "fallback"), "fallback");
}

struct IntegerCase {
  const char* label;
  std::optional<RegValue> stored;  // nullopt: no such value
  std::int32_t number;
  std::string error;  // "" when the read succeeds
};

// The length is judged before the type. Text "1" takes two bytes with its terminator, fits into
// four and fails by type; "1234" takes five and fails as data that cannot be fetched. A two-byte
// number is filled up with zeros, low byte first, so 0x34, 0x12 reads as 0x1234.
TEST_F(RegistryKeyTest, ReadIntegerTakesOnlyFourByteNumbers) {
  const IntegerCase cases[] = {
      {"number", testing::DwordValue(7), 7, ""},
      {"all bits set is -1", testing::DwordValue(0xFFFFFFFFu), -1, ""},
      {"short number", Raw(RegType::kDword, {0x34, 0x12}), 0x1234, ""},
      {"missing", std::nullopt, 0, "Failed to get data for 'V'"},
      {"text that fits", testing::StringValue("1"), 0, "Invalid data type for 'V'"},
      {"text whose terminator does not fit", testing::StringValue("1234"), 0, "Failed to get data for 'V'"},
      {"four binary bytes", Raw(RegType::kBinary, {1, 0, 0, 0}), 0, "Invalid data type for 'V'"},
      {"eight binary bytes", Raw(RegType::kBinary, {1, 0, 0, 0, 0, 0, 0, 0}), 0, "Failed to get data for 'V'"},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this the missing case would find the value left by the case before it. The key has
    // to be made again because the constructor below is told not to create it.
    registry.Clear();
    registry.CreateKey(kPath);
    if (c.stored) registry.SetValue(kPath, "V", *c.stored);
    const RegistryKey key(registry, kPath, false, KeyAccess::kRead);
    // A raised error skips the assignment, so the failing cases expect the 0 set here.
    std::int32_t number = 0;
    EXPECT_EQ(ErrorOf([&] { number = key.ReadInteger("V"); }), c.error);
    EXPECT_EQ(number, c.number);
  }
}

TEST_F(RegistryKeyTest, WritesStoreStringsAndNumbersAsTheSystemKeepsThem) {
  RegistryKey key(registry, kPath, true, KeyAccess::kReadWrite);
  ASSERT_TRUE(key.IsOpen());
  key.WriteString("Text", "snow");
  key.WriteInteger("Number", -2);
  EXPECT_TRUE(testing::SameValue(*registry.Get(kPath, "Text"), testing::StringValue("snow")));
  // -2 is stored as the unsigned number with the same 32 bits, 0xFFFFFFFE, and is read back as -2.
  EXPECT_TRUE(testing::SameValue(*registry.Get(kPath, "Number"), testing::DwordValue(0xFFFFFFFEu)));
  EXPECT_EQ(key.ReadString("Text"), "snow");
  EXPECT_EQ(key.ReadInteger("Number"), -2);
}

TEST_F(RegistryKeyTest, FailingWritesNameTheValue) {
  registry.CreateKey(kPath);
  registry.FailWrite("Broken");
  RegistryKey writable(registry, kPath, false, KeyAccess::kReadWrite);
  // Two causes lead to one message: the fake refuses writes to Broken, and this key was opened for
  // reading only.
  RegistryKey readOnly(registry, kPath, false, KeyAccess::kRead);
  EXPECT_EQ(ErrorOf([&] { writable.WriteString("Broken", "x"); }), "Failed to set data for 'Broken'");
  EXPECT_EQ(ErrorOf([&] { writable.WriteInteger("Broken", 0); }), "Failed to set data for 'Broken'");
  EXPECT_EQ(ErrorOf([&] { readOnly.WriteString("Fine", "x"); }), "Failed to set data for 'Fine'");
  EXPECT_EQ(ErrorOf([&] { readOnly.WriteInteger("Fine", 0); }), "Failed to set data for 'Fine'");
  // A failed write leaves no value behind, not even an empty one.
  EXPECT_TRUE(registry.ValueNames(kPath).empty());
}

TEST_F(RegistryKeyTest, AKeyThatCannotBeOpenedFindsNothingAndWritesNothing) {
  // The constructor does not throw; the failure shows in the calls below. ReadString can answer
  // nullopt, whereas ReadInteger returns a plain number and has to raise an error.
  RegistryKey key(registry, "Software\\Missing", false, KeyAccess::kReadWrite);
  EXPECT_FALSE(key.IsOpen());
  EXPECT_FALSE(key.ValueExists("V"));
  EXPECT_EQ(key.ReadString("V"), std::nullopt);
  EXPECT_EQ(ErrorOf([&] { (void)key.ReadInteger("V"); }), "Failed to get data for 'V'");
  EXPECT_EQ(ErrorOf([&] { key.WriteString("V", "x"); }), "Failed to set data for 'V'");
  EXPECT_EQ(ErrorOf([&] { key.WriteInteger("V", 0); }), "Failed to set data for 'V'");
  EXPECT_FALSE(key.DeleteValue("V"));
  EXPECT_FALSE(key.OpenSubKey("Child", KeyAccess::kRead).IsOpen());
  EXPECT_EQ(ErrorOf([&] { (void)key.CreateSubKey("Child"); }), "Failed to create key Child");
  EXPECT_FALSE(registry.KeyExists("Software\\Missing"));
  // The log stays empty, so none of the calls above changed anything.
  EXPECT_TRUE(registry.Log().empty());
}

TEST_F(RegistryKeyTest, CreateSubKeyMakesTheKeyOrNamesItInTheError) {
  RegistryKey root(registry, kPath, true, KeyAccess::kReadWrite);
  RegistryKey child = root.CreateSubKey("MainForm");
  child.WriteString("V", "x");
  EXPECT_EQ(registry.GetString(std::string(kPath) + "\\MainForm", "V"), "x");
  EXPECT_EQ(child.Path(), std::string(kPath) + "\\MainForm");

  // The fake takes the full path, while the error names the subkey just as it was passed in.
  registry.FailCreateKey(std::string(kPath) + "\\Other");
  EXPECT_EQ(ErrorOf([&] { (void)root.CreateSubKey("Other"); }), "Failed to create key Other");
  // Making a key needs a writable parent.
  const RegistryKey readOnly(registry, kPath, false, KeyAccess::kRead);
  EXPECT_EQ(ErrorOf([&] { (void)readOnly.CreateSubKey("Third"); }), "Failed to create key Third");
  // Neither failed attempt left a key behind.
  EXPECT_EQ(registry.SubKeyNames(kPath), std::vector<std::string>{"MainForm"});
}

TEST_F(RegistryKeyTest, OpenSubKeyNeverCreates) {
  registry.CreateKey(kPath);
  const RegistryKey root(registry, kPath, false, KeyAccess::kReadWrite);
  // Asking for write access does not make a missing subkey appear; the result is a key that is not
  // open.
  EXPECT_FALSE(root.OpenSubKey("MainForm", KeyAccess::kReadWrite).IsOpen());
  EXPECT_FALSE(registry.KeyExists(std::string(kPath) + "\\MainForm"));
  registry.SetString(std::string(kPath) + "\\MainForm", "V", "x");
  // The temporary key lives until the end of the statement and then has to close its handle, which
  // TearDown checks.
  EXPECT_EQ(root.OpenSubKey("MainForm", KeyAccess::kRead).ReadString("V"), "x");
}

TEST_F(RegistryKeyTest, DeleteValueTreatsAMissingValueAsDone) {
  registry.SetString(kPath, "V", "x");
  RegistryKey key(registry, kPath, false, KeyAccess::kReadWrite);
  EXPECT_TRUE(key.DeleteValue("V"));
  EXPECT_FALSE(key.DeleteValue("V"));
  EXPECT_FALSE(registry.Get(kPath, "V").has_value());
  // One entry in all: the value set up by the test and the deletion that found nothing are not
  // logged. An entry without a value stands for a deletion.
  ASSERT_EQ(registry.Log().size(), 1u);
  EXPECT_EQ(registry.Log()[0].name, "V");
  EXPECT_FALSE(registry.Log()[0].value.has_value());
}

TEST_F(RegistryKeyTest, EveryHandleIsClosedOnceWhateverHappensToTheObject) {
  registry.CreateKey(kPath);
  {
    // Two handles are opened here, by first and by assigned. The move hands the first one on and
    // the assignment closes the second, so a single one remains, held by assigned.
    RegistryKey first(registry, kPath, false, KeyAccess::kRead);
    RegistryKey moved(std::move(first));
    RegistryKey assigned(registry, kPath, false, KeyAccess::kRead);
    assigned = std::move(moved);  // closes the handle `assigned` had
    EXPECT_EQ(registry.OpenHandleCount(), 1);
    EXPECT_EQ(ErrorOf([&] { (void)assigned.ReadInteger("Missing"); }), "Failed to get data for 'Missing'");
    // After this none of the three objects holds a handle, so their destructors must not close one
    // again.
    assigned.Close();
    EXPECT_EQ(registry.OpenHandleCount(), 0);
  }
  // TearDown checks that nothing was closed twice.
}

}  // namespace
}  // namespace pinewick::ui
