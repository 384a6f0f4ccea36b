#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "platform/win32/handles.h"

namespace pinewick::win32 {

// The current user's registry through the 8-bit functions. Key numbers stand
// for handles this object owns; whatever is still open goes with it.
class Win32Registry final : public platform::Registry {
 public:
  Win32Registry() = default;
  Win32Registry(const Win32Registry&) = delete;
  Win32Registry& operator=(const Win32Registry&) = delete;

  // A key number this object did not hand out, or already closed, fails
  // with ERROR_INVALID_HANDLE.
  platform::Result<platform::RegKey> OpenKey(const std::string& path, bool create, bool writable) override;
  // Under a parent opened for reading only an existing child opens, but a
  // missing one is not made: making it needs the right to add to the parent.
  platform::Result<platform::RegKey> OpenSubKey(platform::RegKey parent, const std::string& name, bool create,
                                                bool writable) override;
  void CloseKey(platform::RegKey key) override;
  platform::Result<std::optional<platform::RegValue>> ReadValue(platform::RegKey key,
                                                                const std::string& name) override;
  // kOther names no one type, so it cannot be written: ERROR_INVALID_PARAMETER.
  platform::Outcome WriteValue(platform::RegKey key, const std::string& name, const platform::RegValue& value) override;
  platform::Outcome DeleteValue(platform::RegKey key, const std::string& name) override;

  int OpenKeyCount() const { return static_cast<int>(keys_.size()); }

 private:
  struct OpenedKey {
    UniqueRegKey handle;
    bool writable = false;
  };

  platform::Result<platform::RegKey> Open(HKEY parent, const std::string& path, bool create, bool writable);
  HKEY Find(platform::RegKey key) const;

  std::map<platform::RegKey, OpenedKey> keys_;
  platform::RegKey nextKey_ = 1;
};

}  // namespace pinewick::win32
