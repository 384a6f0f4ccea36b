/*
 * Holds a registry backend to its contract through a Google Test suite that is parameterized by
 * type. The tests reach the registry through free helper functions, which turn its result types
 * into a handle, an optional or a bool and check that failures to open, write or delete explain
 * themselves. The fixture owns the backend and the list of open handles, and closes them when a
 * test ends. A test that opens one key several times asks for the scratch path once and keeps it.
 */
#pragma once

// What every platform::Registry owes the program, as one typed suite: the
// registry's part of the platform suite (contract_test.h), on its own so a
// registry can be held to it without the rest of a backend. The backend type:
//
//   struct Backend {
//     platform::Registry& Registry();
//     // A registry path under the current user's root that nothing else uses.
//     std::string ScratchKey();
//   };

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace pinewick::contract {

using Bytes = std::vector<std::uint8_t>;

// The registry calls go through these few helpers, so a change of how the
// registry reports failure touches only them.
// A failure must come with the system's words for it.
inline void ExpectExplained(const platform::Failure& failure, const std::string& what) {
  EXPECT_NE(failure.code, 0u) << what;
  EXPECT_FALSE(failure.text.empty()) << what << " failed with code " << failure.code << " and no text";
}
// 0 when the key cannot be opened.
inline platform::RegKey OpenKey(platform::Registry& registry, const std::string& path, bool create, bool writable) {
  // A key that does not open is not a test failure here, since some tests expect it. The helper
  // checks just that the failure explains itself, and the caller judges the 0.
  const platform::Result<platform::RegKey> key = registry.OpenKey(path, create, writable);
  if (!key) ExpectExplained(key.Error(), "opening " + path);
  return key ? *key : 0;
}
// Like OpenKey, but the name is relative to a parent that is already open. It also gives 0 on
// failure.
inline platform::RegKey OpenSubKey(platform::Registry& registry, platform::RegKey parent, const std::string& name,
                                   bool create, bool writable) {
  const platform::Result<platform::RegKey> key = registry.OpenSubKey(parent, name, create, writable);
  if (!key) ExpectExplained(key.Error(), "opening " + name);
  return key ? *key : 0;
}
// A missing value reads as none; a read that fails is a broken contract here.
inline std::optional<platform::RegValue> ReadValue(platform::Registry& registry, platform::RegKey key,
                                                   const std::string& name) {
  // Two layers: the outer result says whether the call worked, the inner optional whether the
  // value exists.
  const platform::Result<std::optional<platform::RegValue>> read = registry.ReadValue(key, name);
  if (!read) {
    ADD_FAILURE() << "reading " << name << " failed: " << read.Error().text;
    // ADD_FAILURE does not stop the test, so the caller still gets an answer and goes on with
    // none.
    return std::nullopt;
  }
  return *read;
}
inline bool WriteValue(platform::Registry& registry, platform::RegKey key, const std::string& name,
                       const platform::RegValue& value) {
  // The outcome is empty on success, so the bool returned is its opposite: true means written.
  const platform::Outcome failure = registry.WriteValue(key, name, value);
  if (failure) ExpectExplained(*failure, "writing " + name);
  return !failure;
}
// Deleting a value that is not there counts as a failure, so it gives false and must carry a code
// and text like any other.
inline bool DeleteValue(platform::Registry& registry, platform::RegKey key, const std::string& name) {
  const platform::Outcome failure = registry.DeleteValue(key, name);
  if (failure) ExpectExplained(*failure, "deleting " + name);
  return !failure;
}

// No terminating zero is added: "Snow at 5:00" becomes 12 bytes.
inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Text for failure messages. Bytes are printed in decimal, so the data 0x78 0x56 0x34 0x12 reads
// as "120 86 52 18" after the type number.
inline std::string Describe(const std::optional<platform::RegValue>& value) {
  if (!value) return "missing";
  std::string text = "type " + std::to_string(static_cast<int>(value->type)) + ":";
  for (const std::uint8_t byte : value->data) text += " " + std::to_string(byte);
  return text;
}

// Google Test builds a new fixture for each test, and with it a new backend and an empty handle
// list.
template <class Backend>
class RegistryContract : public ::testing::Test {
 protected:
  platform::Registry& R() { return backend_.Registry(); }

  // An open key at a fresh path; closed when the test ends.
  platform::RegKey ScratchKey(bool writable = true) {
    // Opened with create set, because nothing exists at a fresh path. The path itself is not kept,
    // so a test that must reopen the key takes its path from the backend instead.
    const platform::RegKey key = OpenKey(R(), backend_.ScratchKey(), true, writable);
    if (key != 0) keys_.push_back(key);
    return key;
  }
  // Wraps an open call so that its handle is closed in TearDown. It passes 0 through without
  // listing it, which lets tests wrap opens they expect to fail.
  platform::RegKey Track(platform::RegKey key) {
    if (key != 0) keys_.push_back(key);
    return key;
  }

  // Runs even when an ASSERT has ended the test early, so handles opened up to that point are
  // still closed. The backend is a member and is still alive here.
  void TearDown() override {
    for (const platform::RegKey key : keys_) R().CloseKey(key);
  }

  Backend backend_;
  std::vector<platform::RegKey> keys_;
};

// Names no backend types. Each backend's test program supplies its own when it instantiates the
// suite.
TYPED_TEST_SUITE_P(RegistryContract);

// The name serves both as the value's name in the registry and as the label in failure messages.
struct RegCase {
  const char* name;
  platform::RegValue value;
};

// The list is built once, on the first call. The two empty cases matter because a value with no
// bytes must read back as present, with its type, and not as missing. The dword's bytes are in
// little-endian order, so they stand for 0x12345678.
inline const std::vector<RegCase>& RegCases() {
  static const std::vector<RegCase> cases = {
      {"string", {platform::RegType::kString, BytesOf("Snow at 5:00")}},
      {"expand string", {platform::RegType::kExpandString, BytesOf("%APPDATA%\\Pinewick")}},
      {"dword", {platform::RegType::kDword, {0x78, 0x56, 0x34, 0x12}}},
      {"binary", {platform::RegType::kBinary, {0x00, 0x01, 0xff, 0x00, 0x7f}}},
      {"empty string", {platform::RegType::kString, {}}},
      {"empty binary", {platform::RegType::kBinary, {}}},
  };
  return cases;
}

// All cases are written before any is read, so a write that disturbed its neighbours would show.
TYPED_TEST_P(RegistryContract, RegistryValuesKeepBytesAndTypeOnARoundTrip) {
  platform::Registry& registry = this->R();
  const std::string path = this->backend_.ScratchKey();
  const platform::RegKey writer = this->Track(OpenKey(registry, path, true, true));
  ASSERT_NE(writer, 0);
  for (const RegCase& c : RegCases()) ASSERT_TRUE(WriteValue(registry, writer, c.name, c.value)) << c.name;

  // Read back through the writing handle and through a read-only one opened afresh.
  const platform::RegKey reader = this->Track(OpenKey(registry, path, false, false));
  // The writer is still open at this point, so its values must be visible to other handles without
  // waiting for it to close.
  ASSERT_NE(reader, 0);
  for (const platform::RegKey key : {writer, reader}) {
    for (const RegCase& c : RegCases()) {
      const auto read = ReadValue(registry, key, c.name);
      EXPECT_EQ(read, std::optional(c.value)) << c.name << ": " << Describe(read);
    }
  }
}

TYPED_TEST_P(RegistryContract, RegistryValueNamesIgnoreCase) {
  platform::Registry& registry = this->R();
  const platform::RegKey key = this->ScratchKey();
  ASSERT_NE(key, 0);
  const platform::RegValue first{platform::RegType::kString, BytesOf("first")};
  // Differs from the first value in type as well as in bytes, so the overwrite must replace both.
  const platform::RegValue second{platform::RegType::kDword, {2, 0, 0, 0}};
  ASSERT_TRUE(WriteValue(registry, key, "SkinName", first));
  EXPECT_EQ(ReadValue(registry, key, "skinname"), first);
  EXPECT_EQ(ReadValue(registry, key, "SKINNAME"), first);
  // The same value, not a second one beside it.
  ASSERT_TRUE(WriteValue(registry, key, "SKINNAME", second));
  EXPECT_EQ(ReadValue(registry, key, "SkinName"), second);
  ASSERT_TRUE(DeleteValue(registry, key, "skinNAME"));
  // A second value kept under another spelling would survive the delete and be found here.
  EXPECT_EQ(ReadValue(registry, key, "SkinName"), std::nullopt);
}

TYPED_TEST_P(RegistryContract, MissingValuesAndKeysReadAsMissing) {
  platform::Registry& registry = this->R();
  const std::string path = this->backend_.ScratchKey();
  // Must come before the creating open below. It also shows that opening without create gives 0
  // rather than making the key.
  EXPECT_EQ(this->Track(OpenKey(registry, path, false, false)), 0) << "a key that was never made opened";
  const platform::RegKey key = this->Track(OpenKey(registry, path, true, true));
  ASSERT_NE(key, 0);
  EXPECT_EQ(ReadValue(registry, key, "Never written"), std::nullopt);
  EXPECT_EQ(this->Track(OpenSubKey(registry, key, "Never made", false, false)), 0);
  // False is the expected answer, and DeleteValue still checks that the refusal comes with a code
  // and text.
  EXPECT_FALSE(DeleteValue(registry, key, "Never written"));
}

TYPED_TEST_P(RegistryContract, DeleteRemovesOnlyThatValue) {
  platform::Registry& registry = this->R();
  const platform::RegKey key = this->ScratchKey();
  ASSERT_NE(key, 0);
  const platform::RegValue kept{platform::RegType::kString, BytesOf("kept")};
  ASSERT_TRUE(WriteValue(registry, key, "Gone", {platform::RegType::kString, BytesOf("gone")}));
  ASSERT_TRUE(WriteValue(registry, key, "Kept", kept));
  EXPECT_TRUE(DeleteValue(registry, key, "Gone"));
  EXPECT_EQ(ReadValue(registry, key, "Gone"), std::nullopt);
  EXPECT_EQ(ReadValue(registry, key, "Kept"), kept);
  // The first delete succeeded, so this one meets a missing value and must report failure.
  EXPECT_FALSE(DeleteValue(registry, key, "Gone")) << "a second delete found something";
}

// Writes 7 through a writable child handle, then tries to change and delete it through a read-only
// handle to the same key. Both attempts must fail with an explanation.
TYPED_TEST_P(RegistryContract, SubKeysAndReadOnlyHandles) {
  platform::Registry& registry = this->R();
  const std::string path = this->backend_.ScratchKey();
  const platform::RegKey parent = this->Track(OpenKey(registry, path, true, true));
  ASSERT_NE(parent, 0);
  const platform::RegKey child = this->Track(OpenSubKey(registry, parent, "Child", true, true));
  ASSERT_NE(child, 0);
  const platform::RegValue value{platform::RegType::kDword, {7, 0, 0, 0}};
  ASSERT_TRUE(WriteValue(registry, child, "Number", value));
  // The child is the key at the joined path.
  const platform::RegKey readOnly = this->Track(OpenKey(registry, path + "\\Child", false, false));
  ASSERT_NE(readOnly, 0);
  EXPECT_EQ(ReadValue(registry, readOnly, "Number"), value);
  EXPECT_FALSE(WriteValue(registry, readOnly, "Number", {platform::RegType::kDword, {8, 0, 0, 0}}));
  EXPECT_FALSE(DeleteValue(registry, readOnly, "Number"));
  // Read through the writable handle, so the check does not depend on the read-only one: the value
  // must still be 7, not 8.
  EXPECT_EQ(ReadValue(registry, child, "Number"), value) << "a read-only handle changed the value";
}

// A new TYPED_TEST_P must be added to this list as well, or Google Test reports it as not
// registered.
REGISTER_TYPED_TEST_SUITE_P(RegistryContract, RegistryValuesKeepBytesAndTypeOnARoundTrip, RegistryValueNamesIgnoreCase,
                            MissingValuesAndKeysReadAsMissing, DeleteRemovesOnlyThatValue, SubKeysAndReadOnlyHandles);

}  // namespace pinewick::contract
