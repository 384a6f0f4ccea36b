/*
 * Runs ReadStoredChoice against the real registry through Win32Registry. The fixture clears a key
 * under the current user's root before and after each test, and Write fills it with values through
 * a second Win32Registry. The tests then read the choice through registry_ and check that no key
 * is left open there.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cli/stored_choice.h"
#include "platform/win32/registry.h"
#include "support/registry.h"

// The choice read from Wine's real registry, through the backend the
// command uses, from a key of its own.

namespace pinewick::cli {
namespace {

class StoredChoiceInRegistry : public ::testing::Test {
 protected:
  // The process id in the path keeps runs that overlap apart. Ids are used again by the system, so
  // a tree left by a run that was cut short is deleted before the test starts.
  void SetUp() override {
    parent_ = "Software\\PinewickTests\\countdown-" + std::to_string(GetCurrentProcessId());
    path_ = parent_ + "\\MainForm";
    RegDeleteTreeA(HKEY_CURRENT_USER, parent_.c_str());
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, parent_.c_str());
    // Comes after the tree is gone, because RegDeleteKeyA refuses a key that still has subkeys.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\PinewickTests");  // only when no other run is using it
  }

  // Opens the key with create set, so the first call in a test makes it. The writer is separate
  // from registry_, which leaves registry_'s open key count to the read under test. A failed
  // ASSERT_TRUE leaves just this helper, and the calling test goes on.
  void Write(const std::string& name, const platform::RegValue& value) {
    win32::Win32Registry writer;
    const platform::Result<platform::RegKey> key = writer.OpenKey(path_, true, true);
    ASSERT_TRUE(key.Ok()) << key.Error().text;
    const platform::Outcome failure = writer.WriteValue(*key, name, value);
    // An Outcome holds a value when the call failed. EXPECT rather than ASSERT lets the key be
    // closed either way.
    EXPECT_FALSE(failure) << failure->text;
    writer.CloseKey(*key);
  }

  std::string parent_;
  std::string path_;
  win32::Win32Registry registry_;
};

// The quotation marks in the name must come back unchanged.
TEST_F(StoredChoiceInRegistry, ReadsTheCheckedEvent) {
  Write("Christmas1_Checked", testing::StringValue("False"));
  Write("MyEvent1_Checked", testing::StringValue("True"));
  Write("MyEventName", testing::StringValue("Trip \"north\""));
  Write("MyEventDate", testing::StringValue("2027-05-03T18:30"));
  Write("MyEventEveryYear", testing::StringValue("False"));
  Write("GreetOnTheDay1_Checked", testing::StringValue("False"));
  const CountdownChoice expected{{0, OwnEvent{"Trip \"north\"", {2027, 5, 3, 18, 30}, false}}, false};
  EXPECT_EQ(ReadStoredChoice(registry_, path_), expected);
  EXPECT_EQ(registry_.OpenKeyCount(), 0);
}

// The first read happens before any Write, so the key does not exist yet. The second finds it
// filled with values of mixed types, and both expect the default choice.
TEST_F(StoredChoiceInRegistry, ValuesOfOtherTypesAndAMissingKeyFallBack) {
  EXPECT_EQ(ReadStoredChoice(registry_, path_), CountdownChoice{});
  Write("NewYear1_Checked", testing::StringValue("True"));
  Write("ChristmasJanuary71_Checked", testing::DwordValue(1));
  Write("MyEvent1_Checked", {platform::RegType::kExpandString, {'T', 'r', 'u', 'e'}});
  Write("MyEventName", testing::DwordValue(5));
  Write("MyEventDate", testing::StringValue("2027-05-03T18:30"));
  Write("MyEventEveryYear", testing::StringValue("False"));
  EXPECT_EQ(ReadStoredChoice(registry_, path_), CountdownChoice{});
  EXPECT_EQ(registry_.OpenKeyCount(), 0);
}

}  // namespace
}  // namespace pinewick::cli
