/*
 * Gives access to registry values through key numbers instead of raw handles. Open is the one
 * place that obtains a handle: it stores it in keys_ under a fresh number, and later calls look
 * that number up before they touch the system. TypeOf and SystemType translate between Windows
 * type codes and the platform's own, and system error codes become a Failure, an empty Outcome
 * meaning success. String data leaves here without its final zero byte: reading takes it off and
 * writing adds it.
 */
#include "platform/win32/registry.h"

#include <vector>

#include "platform/win32/failure.h"

namespace pinewick::win32 {

namespace {

using platform::RegType;

// Types without a case, such as REG_QWORD and REG_MULTI_SZ, all become kOther. Their code is lost
// here, so such a value can be read but not written back.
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

platform::Outcome OutcomeOf(LONG result) {
  if (result == ERROR_SUCCESS) return std::nullopt;
  return SystemFailure(static_cast<DWORD>(result));
}

}  // namespace

platform::Result<platform::RegKey> Win32Registry::Open(HKEY parent, const std::string& path, bool create,
                                                      bool writable) {
  // KEY_WRITE includes the right to create subkeys, which is why OpenSubKey can go by the parent's
  // writable flag.
  const REGSAM access = writable ? KEY_READ | KEY_WRITE : KEY_READ;
  HKEY opened = nullptr;
  // The create call also opens a key that already exists, so create means open or make.
  const LONG result =
      create ? RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened,
                               nullptr)
             : RegOpenKeyExA(parent, path.c_str(), 0, access, &opened);
  if (result != ERROR_SUCCESS) return SystemFailure(static_cast<DWORD>(result));
  // Numbers count up from 1 and a closed one is not handed out again: after key 1 closes, the next
  // open gives 2 and a leftover 1 finds nothing.
  const platform::RegKey key = nextKey_++;
  keys_.emplace(key, OpenedKey{UniqueRegKey(opened), writable});
  return key;
}

// The handle is only lent: it stays owned by the map entry and is good until CloseKey erases that.
HKEY Win32Registry::Find(platform::RegKey key) const {
  const auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : it->second.handle.Get();
}

platform::Result<platform::RegKey> Win32Registry::OpenKey(const std::string& path, bool create, bool writable) {
  return Open(HKEY_CURRENT_USER, path, create, writable);
}

platform::Result<platform::RegKey> Win32Registry::OpenSubKey(platform::RegKey parent, const std::string& name,
                                                             bool create, bool writable) {
  // Looks up the entry itself rather than calling Find, as the writable flag is needed too.
  const auto it = keys_.find(parent);
  if (it == keys_.end()) return SystemFailure(ERROR_INVALID_HANDLE);
  // Wine makes the child through any handle; Windows asks for the right to add.
  const bool mayCreate = create && it->second.writable;
  return Open(it->second.handle.Get(), name, mayCreate, writable);
}

void Win32Registry::CloseKey(platform::RegKey key) { keys_.erase(key); }

platform::Result<std::optional<platform::RegValue>> Win32Registry::ReadValue(platform::RegKey key,
                                                                             const std::string& name) {
  const HKEY handle = Find(key);
  if (handle == nullptr) return SystemFailure(ERROR_INVALID_HANDLE);
  DWORD type = REG_NONE;
  DWORD size = 0;
  // With no buffer this asks only for the type and the size in bytes.
  LONG result = RegQueryValueExA(handle, name.c_str(), nullptr, &type, nullptr, &size);
  std::vector<std::uint8_t> data;
  // Another program may make the value longer between the two questions.
  if (result == ERROR_SUCCESS) {
    do {
      // On ERROR_MORE_DATA the call has put the needed length in size. If 6 bytes were announced
      // and the value grew to 10, the next round resizes to 10 and asks again.
      data.resize(size);
      result = RegQueryValueExA(handle, name.c_str(), nullptr, &type, data.data(), &size);
    } while (result == ERROR_MORE_DATA);
  }
  // Missing, or deleted between the two questions.
  if (result == ERROR_FILE_NOT_FOUND) return std::optional<platform::RegValue>();
  if (result != ERROR_SUCCESS) return SystemFailure(static_cast<DWORD>(result));
  // The value may also have become shorter, so the buffer is cut to what the last call delivered.
  data.resize(size);
  platform::RegValue value{TypeOf(type), std::move(data)};
  // Takes off one zero at most: "ab" stored as three bytes comes back as two, and a string stored
  // without a terminator stays whole.
  if (IsString(value.type) && !value.data.empty() && value.data.back() == 0) value.data.pop_back();
  return std::optional<platform::RegValue>(std::move(value));
}

platform::Outcome Win32Registry::WriteValue(platform::RegKey key, const std::string& name,
                                            const platform::RegValue& value) {
  const HKEY handle = Find(key);
  if (handle == nullptr) return SystemFailure(ERROR_INVALID_HANDLE);
  const std::optional<DWORD> type = SystemType(value.type);
  if (!type) return SystemFailure(ERROR_INVALID_PARAMETER);
  std::vector<std::uint8_t> data = value.data;
  if (IsString(value.type)) data.push_back(0);
  return OutcomeOf(RegSetValueExA(handle, name.c_str(), 0, *type, data.data(), static_cast<DWORD>(data.size())));
}

platform::Outcome Win32Registry::DeleteValue(platform::RegKey key, const std::string& name) {
  const HKEY handle = Find(key);
  if (handle == nullptr) return SystemFailure(ERROR_INVALID_HANDLE);
  // A missing value is a failure here (ERROR_FILE_NOT_FOUND), whereas ReadValue reports it as a
  // successful empty result.
  return OutcomeOf(RegDeleteValueA(handle, name.c_str()));
}

}  // namespace pinewick::win32
