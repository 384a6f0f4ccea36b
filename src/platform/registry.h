#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace pinewick::platform {

enum class RegType { kNone, kString, kExpandString, kDword, kBinary, kOther };

struct RegValue {
  RegType type = RegType::kNone;
  std::vector<std::uint8_t> data;  // raw bytes as stored; strings without their terminator
  friend bool operator==(const RegValue&, const RegValue&) = default;
};

using RegKey = int;  // 0 is no key

// The current user's registry. A failure carries the system's code and text.
// No call throws.
class Registry {
 public:
  virtual ~Registry() = default;
  // Keys under the current user's root; paths with "\" between the parts.
  virtual Result<RegKey> OpenKey(const std::string& path, bool create, bool writable) = 0;
  virtual Result<RegKey> OpenSubKey(RegKey parent, const std::string& name, bool create, bool writable) = 0;
  virtual void CloseKey(RegKey key) = 0;
  // nullopt when the key has no such value; a failure when it could not be read.
  virtual Result<std::optional<RegValue>> ReadValue(RegKey key, const std::string& name) = 0;
  virtual Outcome WriteValue(RegKey key, const std::string& name, const RegValue& value) = 0;
  // Deleting a missing value is a failure too.
  virtual Outcome DeleteValue(RegKey key, const std::string& name) = 0;
};

}  // namespace pinewick::platform
