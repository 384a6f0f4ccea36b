#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace pinewick::ui {

enum class KeyAccess { kRead, kReadWrite };

// One open key of the current user's registry, closed when the object goes.
//
// A key that could not be opened still makes an object, an unopened one, as the
// framework's registry class behaves: it finds no values, its number reads
// fail, its writes fail with "Failed to set data for '...'" and deleting does
// nothing. Callers that must know test IsOpen().
class RegistryKey {
 public:
  RegistryKey() = default;
  // Opens `path` ("Software\\Vendor\\Product") under the current user's root.
  RegistryKey(platform::Registry& registry, std::string path, bool create, KeyAccess access);
  ~RegistryKey() { Close(); }
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  bool IsOpen() const { return key_ != 0; }
  const std::string& Path() const { return path_; }
  void Close();

  // A child key, unopened when it is missing or cannot be opened.
  RegistryKey OpenSubKey(const std::string& name, KeyAccess access) const;
  // A child key, made if missing, writable; "Failed to create key NAME" when that fails.
  RegistryKey CreateSubKey(const std::string& name) const;

  bool ValueExists(const std::string& name) const;

  // Text of a string value (REG_SZ or REG_EXPAND_SZ), up to its first NUL;
  // nullopt when the value is missing. Another type raises
  // "Invalid data type for 'NAME'".
  std::optional<std::string> ReadString(const std::string& name) const;
  std::string ReadString(const std::string& name, const std::string& fallback) const;
  void WriteString(const std::string& name, const std::string& text);

  // A 32-bit number value (REG_DWORD). A missing value, or data longer than
  // four bytes, raises "Failed to get data for 'NAME'"; another type raises
  // "Invalid data type for 'NAME'".
  std::int32_t ReadInteger(const std::string& name) const;
  void WriteInteger(const std::string& name, std::int32_t value);

  // True when a value was removed; a missing value is no error.
  bool DeleteValue(const std::string& name);

 private:
  RegistryKey(platform::Registry* registry, platform::RegKey key, std::string path)
      : registry_(registry), key_(key), path_(std::move(path)) {}

  std::optional<platform::RegValue> Find(const std::string& name) const;
  void Write(const std::string& name, const platform::RegValue& value);

  platform::Registry* registry_ = nullptr;
  platform::RegKey key_ = 0;
  std::string path_;
};

}  // namespace pinewick::ui
