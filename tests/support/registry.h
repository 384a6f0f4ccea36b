#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "support/system_failure.h"

namespace pinewick::testing {

// Values as the system stores them.
platform::RegValue StringValue(const std::string& text);  // REG_SZ, no terminator
platform::RegValue DwordValue(std::uint32_t number);      // REG_DWORD, little-endian
bool SameValue(const platform::RegValue& a, const platform::RegValue& b);
// Readable text for failure messages: "REG_SZ \"0\"", "REG_DWORD 1", "REG_BINARY 01 ff".
std::string DescribeValue(const platform::RegValue& value);

// One successful change made through a key handle. `value` is nullopt for a
// deletion. `key` is the key's path as it was first written, `name` the
// value's name as the program passed it.
struct RegChange {
  std::string key;
  std::string name;
  std::optional<platform::RegValue> value;
};

// The current user's registry in memory. Key and value names compare
// without regard to case and keep the case they were created with. Paths
// have "\" between the parts; "" is the root itself.
//
// The helpers below (SetString, Get, ...) are the test's own hand: they
// bypass handles and injected failures and leave the change log alone, so
// the log holds only what the program did.
class TestRegistry : public platform::Registry {
 public:
  TestRegistry();
  ~TestRegistry() override;

  // --- platform::Registry
  // Fails when the key is missing and not to be created (kErrorFileNotFound),
  // when creating it is scripted to fail or the parent handle is read-only
  // (kErrorAccessDenied), or when the path has an empty part (kErrorInvalidParameter).
  platform::Result<platform::RegKey> OpenKey(const std::string& path, bool create, bool writable) override;
  platform::Result<platform::RegKey> OpenSubKey(platform::RegKey parent, const std::string& name, bool create,
                                                bool writable) override;
  void CloseKey(platform::RegKey key) override;
  platform::Result<std::optional<platform::RegValue>> ReadValue(platform::RegKey key,
                                                                const std::string& name) override;
  // Fails through a read-only handle or for a failing name (kErrorAccessDenied).
  platform::Outcome WriteValue(platform::RegKey key, const std::string& name, const platform::RegValue& value) override;
  // Fails through a read-only handle (kErrorAccessDenied) or when the value is missing.
  platform::Outcome DeleteValue(platform::RegKey key, const std::string& name) override;
  // Any call through an unknown handle fails with kErrorInvalidHandle, through
  // the handle of a deleted key with kErrorKeyDeleted.

  // --- scripting
  // Creating the key at this path fails (opening it while it exists works).
  void FailCreateKey(const std::string& path);
  // Writing a value of this name fails in any key.
  void FailWrite(const std::string& valueName);
  void ClearFailures();

  void SetValue(const std::string& path, const std::string& name, const platform::RegValue& value);
  void SetString(const std::string& path, const std::string& name, const std::string& text);
  void SetDword(const std::string& path, const std::string& name, std::uint32_t number);
  void CreateKey(const std::string& path);
  // Removes the key with everything under it; open handles to it then fail.
  void DeleteKey(const std::string& path);
  // Empties the tree, the change log and the failures; handles stay counted.
  void Clear();
  void ClearLog() { log_.clear(); }

  // --- inspection
  std::optional<platform::RegValue> Get(const std::string& path, const std::string& name) const;
  // The text of a REG_SZ or REG_EXPAND_SZ value; nullopt when missing or of another type.
  std::optional<std::string> GetString(const std::string& path, const std::string& name) const;
  // A REG_DWORD of four bytes; nullopt otherwise.
  std::optional<std::uint32_t> GetDword(const std::string& path, const std::string& name) const;
  bool KeyExists(const std::string& path) const;
  // Value names in the order the values were created (a rewrite keeps the place).
  std::vector<std::string> ValueNames(const std::string& path) const;
  std::vector<std::string> SubKeyNames(const std::string& path) const;
  const std::vector<RegChange>& Log() const { return log_; }
  int OpenHandleCount() const { return static_cast<int>(handles_.size()); }
  // Calls of OpenKey, whether they worked or not: every read or write starts with one.
  int OpenKeyCount() const { return openKeyCount_; }
  // Closes of 0 are ignored; closes of unknown or already closed handles count here.
  int BadCloseCount() const { return badCloseCount_; }

 private:
  struct Value {
    std::string name;
    platform::RegValue value;
  };
  struct Key {
    std::string name;
    std::vector<Value> values;  // creation order
    std::vector<std::unique_ptr<Key>> subKeys;
  };
  struct Handle {
    std::vector<std::string> path;  // parts as written, from the root
    bool writable = false;
  };

  static void Store(Key& node, const std::string& name, const platform::RegValue& value);
  static std::optional<std::vector<std::string>> Split(const std::string& path);
  Key* Find(const std::vector<std::string>& parts) const;
  // Finds or creates; nullptr when creating a part is scripted to fail.
  Key* FindOrCreate(const std::vector<std::string>& parts, bool honourFailures);
  // Helpers take only well-formed paths: a bad one is a mistake in the test.
  static std::vector<std::string> HelperParts(const std::string& path);
  platform::Result<platform::RegKey> OpenParts(const std::vector<std::string>& parts, bool create, bool writable,
                                               bool mayCreate);
  // The key a handle stands for, or why it stands for none.
  struct Target {
    const Handle* handle = nullptr;
    Key* key = nullptr;
    platform::Outcome failure;
  };
  Target Resolve(platform::RegKey key) const;
  static std::string Join(const std::vector<std::string>& parts);
  std::string WrittenPath(const std::vector<std::string>& parts) const;
  const Handle* FindHandle(platform::RegKey key) const;

  std::unique_ptr<Key> root_;
  std::map<platform::RegKey, Handle> handles_;
  platform::RegKey nextHandle_ = 1;
  int badCloseCount_ = 0;
  int openKeyCount_ = 0;
  std::set<std::string> failingKeys_;    // lower-case paths
  std::set<std::string> failingWrites_;  // lower-case names
  std::vector<RegChange> log_;
};

}  // namespace pinewick::testing
