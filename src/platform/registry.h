#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pinewick::platform {

enum class RegType { kNone, kString, kExpandString, kDword, kBinary, kOther };

struct RegValue {
  RegType type = RegType::kNone;
  std::vector<std::uint8_t> data;  // raw bytes as stored; strings without their terminator
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

using RegKey = int;  // 0 is no key

class Registry {
 public:
  virtual ~Registry() = default;
  // Keys under the current user's root; paths with "\" between the parts.
  virtual RegKey OpenKey(const std::string& path, bool create, bool writable) = 0;
  virtual RegKey OpenSubKey(RegKey parent, const std::string& name, bool create, bool writable) = 0;
  virtual void CloseKey(RegKey key) = 0;
  virtual std::optional<RegValue> ReadValue(RegKey key, const std::string& name) = 0;
  virtual bool WriteValue(RegKey key, const std::string& name, const RegValue& value) = 0;
  virtual bool DeleteValue(RegKey key, const std::string& name) = 0;
};

}  // namespace pinewick::platform
