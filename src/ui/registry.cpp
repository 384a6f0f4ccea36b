/*
 * Wraps one registry key handle, owned by one object at a time. A handle of 0 means unopened;
 * moving from an object or closing it sets 0, so a later Close does nothing. Reads go through
 * Find, which makes a failed read and a missing value look the same, and writes go through Write,
 * which throws. Results of opening and reading test true on success, but those of writing and
 * deleting test true on failure.
 */
#include "ui/registry.h"

#include <algorithm>

#include "base/error.h"

namespace pinewick::ui {

namespace {

constexpr std::size_t kDwordSize = 4;

bool IsStringType(platform::RegType type) {
  return type == platform::RegType::kString || type == platform::RegType::kExpandString;
}

// The size the system reports: string data there carries its terminator.
std::size_t StoredSize(const platform::RegValue& value) {
  // The string "abc" counts as 4 bytes with or without a stored NUL; data of other types counts as
  // it is.
  const bool terminated = !value.data.empty() && value.data.back() == 0;
  return value.data.size() + (IsStringType(value.type) && !terminated ? 1 : 0);
}

platform::RegKey KeyOf(const platform::Result<platform::RegKey>& opened) { return opened ? *opened : 0; }

}  // namespace

RegistryKey::RegistryKey(platform::Registry& registry, std::string path, bool create, KeyAccess access)
    : registry_(&registry), path_(std::move(path)) {
  key_ = KeyOf(registry.OpenKey(path_, create, access == KeyAccess::kReadWrite));
}

// The source is left with 0, so its destructor does not close the handle that now belongs here.
RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : registry_(other.registry_), key_(std::exchange(other.key_, 0)), path_(std::move(other.path_)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    // The old handle must go back to the registry it came from, so this precedes the change of
    // registry_. Without the self test above, it would close the very key being assigned.
    Close();
    registry_ = other.registry_;
    key_ = std::exchange(other.key_, 0);
    path_ = std::move(other.path_);
  }
  return *this;
}

void RegistryKey::Close() {
  if (key_ != 0) registry_->CloseKey(std::exchange(key_, 0));
}

RegistryKey RegistryKey::OpenSubKey(const std::string& name, KeyAccess access) const {
  // An unopened parent gives an unopened child without asking the system; the child still carries
  // its full path.
  const platform::RegKey child =
      key_ == 0 ? 0 : KeyOf(registry_->OpenSubKey(key_, name, false, access == KeyAccess::kReadWrite));
  return RegistryKey(registry_, child, path_ + "\\" + name);
}

RegistryKey RegistryKey::CreateSubKey(const std::string& name) const {
  // An unopened parent ends in the same error as a refused creation.
  const platform::RegKey child = key_ == 0 ? 0 : KeyOf(registry_->OpenSubKey(key_, name, true, true));
  if (child == 0) throw Error("Failed to create key " + name);
  return RegistryKey(registry_, child, path_ + "\\" + name);
}

std::optional<platform::RegValue> RegistryKey::Find(const std::string& name) const {
  if (key_ == 0) return std::nullopt;
  // A value that cannot be read is one the key does not offer.
  auto read = registry_->ReadValue(key_, name);
  return read ? std::move(*read) : std::nullopt;
}

bool RegistryKey::ValueExists(const std::string& name) const { return Find(name).has_value(); }

std::optional<std::string> RegistryKey::ReadString(const std::string& name) const {
  const std::optional<platform::RegValue> value = Find(name);
  if (!value) return std::nullopt;
  if (!IsStringType(value->type)) throw Error("Invalid data type for '" + name + "'");
  // 8-bit text ends at its first NUL, whatever the stored size says.
  const auto end = std::find(value->data.begin(), value->data.end(), std::uint8_t{0});
  return std::string(value->data.begin(), end);
}

// The fallback stands in for a missing value only; a value of another type still throws.
std::string RegistryKey::ReadString(const std::string& name, const std::string& fallback) const {
  return ReadString(name).value_or(fallback);
}

std::int32_t RegistryKey::ReadInteger(const std::string& name) const {
  const std::optional<platform::RegValue> value = Find(name);
  // The system refuses data that does not fit the number before anyone looks at its type.
  if (!value || StoredSize(*value) > kDwordSize) throw Error("Failed to get data for '" + name + "'");
  // The string "12" counts as 3 bytes and fails here, while "1234" counts as 5 and has already
  // failed above.
  if (value->type != platform::RegType::kDword) throw Error("Invalid data type for '" + name + "'");
  std::uint32_t bits = 0;
  // Lowest byte first: 2C 01 00 00 gives 300. Data shorter than four bytes leaves the upper bits
  // zero.
  for (std::size_t i = 0; i < value->data.size(); ++i) bits |= std::uint32_t{value->data[i]} << (8 * i);
  return static_cast<std::int32_t>(bits);
}

void RegistryKey::Write(const std::string& name, const platform::RegValue& value) {
  if (key_ == 0 || registry_->WriteValue(key_, name, value)) {
    throw Error("Failed to set data for '" + name + "'");
  }
}

void RegistryKey::WriteString(const std::string& name, const std::string& text) {
  // No terminator is added here. A NUL inside the text is passed on with the rest, but ReadString
  // stops at it.
  Write(name, platform::RegValue{platform::RegType::kString, std::vector<std::uint8_t>(text.begin(), text.end())});
}

void RegistryKey::WriteInteger(const std::string& name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  platform::RegValue stored{platform::RegType::kDword, {}};
  // The same byte order as ReadInteger, whatever the host's own: -2 becomes FE FF FF FF.
  for (std::size_t i = 0; i < kDwordSize; ++i) stored.data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  Write(name, stored);
}

// False covers an unopened key as well as any failure the system reports.
bool RegistryKey::DeleteValue(const std::string& name) {
  return key_ != 0 && !registry_->DeleteValue(key_, name);
}

}  // namespace pinewick::ui
