#include "platform/win32/registry.h"

#include <vector>

namespace pinewick::win32 {

namespace {

using platform::RegType;

RegType TypeOf(DWORD type) {
  switch (type) {
    case REG_NONE: return RegType::kNone;
    case REG_SZ: return RegType::kString;
    case REG_EXPAND_SZ: return RegType::kExpandString;
    case REG_DWORD: return RegType::kDword;
    case REG_BINARY: return RegType::kBinary;
    default: return RegType::kOther;
  }
}

std::optional<DWORD> SystemType(RegType type) {
  switch (type) {
    case RegType::kNone: return REG_NONE;
    case RegType::kString: return REG_SZ;
    case RegType::kExpandString: return REG_EXPAND_SZ;
    case RegType::kDword: return REG_DWORD;
    case RegType::kBinary: return REG_BINARY;
    case RegType::kOther: break;
  }
  return std::nullopt;
}

bool IsString(RegType type) { return type == RegType::kString || type == RegType::kExpandString; }

}  // namespace

platform::RegKey Win32Registry::Open(HKEY parent, const std::string& path, bool create, bool writable) {
  const REGSAM access = writable ? KEY_READ | KEY_WRITE : KEY_READ;
  HKEY opened = nullptr;
  const LONG result =
      create ? RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened,
                               nullptr)
             : RegOpenKeyExA(parent, path.c_str(), 0, access, &opened);
  if (result != ERROR_SUCCESS) return 0;
  const platform::RegKey key = nextKey_++;
  keys_.emplace(key, OpenedKey{UniqueRegKey(opened), writable});
  return key;
}

HKEY Win32Registry::Find(platform::RegKey key) const {
  const auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : it->second.handle.Get();
}

platform::RegKey Win32Registry::OpenKey(const std::string& path, bool create, bool writable) {
  return Open(HKEY_CURRENT_USER, path, create, writable);
}

platform::RegKey Win32Registry::OpenSubKey(platform::RegKey parent, const std::string& name, bool create,
                                           bool writable) {
  const auto it = keys_.find(parent);
  if (it == keys_.end()) return 0;
  // Wine makes the child through any handle; Windows asks for the right to add.
  const bool mayCreate = create && it->second.writable;
  return Open(it->second.handle.Get(), name, mayCreate, writable);
}

void Win32Registry::CloseKey(platform::RegKey key) { keys_.erase(key); }

std::optional<platform::RegValue> Win32Registry::ReadValue(platform::RegKey key, const std::string& name) {
  const HKEY handle = Find(key);
  if (handle == nullptr) return std::nullopt;
  DWORD type = REG_NONE;
  DWORD size = 0;
  if (RegQueryValueExA(handle, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  std::vector<std::uint8_t> data;
  LONG result = ERROR_MORE_DATA;
  // Another program may make the value longer between the two questions.
  while (result == ERROR_MORE_DATA) {
    data.resize(size);
    result = RegQueryValueExA(handle, name.c_str(), nullptr, &type, data.data(), &size);
  }
  if (result != ERROR_SUCCESS) return std::nullopt;
  data.resize(size);
  platform::RegValue value{TypeOf(type), std::move(data)};
  if (IsString(value.type) && !value.data.empty() && value.data.back() == 0) value.data.pop_back();
  return value;
}

bool Win32Registry::WriteValue(platform::RegKey key, const std::string& name, const platform::RegValue& value) {
  const HKEY handle = Find(key);
  const std::optional<DWORD> type = SystemType(value.type);
  if (handle == nullptr || !type) return false;
  std::vector<std::uint8_t> data = value.data;
  if (IsString(value.type)) data.push_back(0);
  return RegSetValueExA(handle, name.c_str(), 0, *type, data.data(), static_cast<DWORD>(data.size())) ==
         ERROR_SUCCESS;
}

bool Win32Registry::DeleteValue(platform::RegKey key, const std::string& name) {
  const HKEY handle = Find(key);
  return handle != nullptr && RegDeleteValueA(handle, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace pinewick::win32
