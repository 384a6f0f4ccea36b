/*
 * Keeps a registry as a tree of keys in memory, with scripted failures and a log of changes. A
 * handle is a number mapped to a path, not to a node, so each call through it has Resolve look the
 * key up again; that is how a deleted key is noticed. Program calls go through Resolve or
 * OpenParts and obey the failures, while the test's helpers go straight to Find and FindOrCreate.
 * Both sides share the same tree, so each sees the other's changes at once.
 */
#include "support/registry.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "base/ascii_case.h"

namespace pinewick::testing {
namespace {

// Needs at least four bytes, so callers check the size first. The casts come before the shifts
// because a high byte of 0x80 or more would not fit a signed int.
std::uint32_t LittleEndian32(const std::vector<std::uint8_t>& bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

}  // namespace

platform::RegValue StringValue(const std::string& text) {
  return {platform::RegType::kString, std::vector<std::uint8_t>(text.begin(), text.end())};
}

// Lowest byte first: 258 is stored as 02 01 00 00.
platform::RegValue DwordValue(std::uint32_t number) {
  return {platform::RegType::kDword,
          {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
           static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)}};
}

bool SameValue(const platform::RegValue& a, const platform::RegValue& b) {
  return a.type == b.type && a.data == b.data;
}

std::string DescribeValue(const platform::RegValue& value) {
  switch (value.type) {
    case platform::RegType::kString:
    case platform::RegType::kExpandString:
      return std::string(value.type == platform::RegType::kString ? "REG_SZ \"" : "REG_EXPAND_SZ \"") +
             std::string(value.data.begin(), value.data.end()) + "\"";
    case platform::RegType::kDword:
      // A number of any other size falls through to the hex dump, so two bytes 01 00 read as
      // "REG_DWORD 01 00".
      if (value.data.size() == 4) {
        return "REG_DWORD " + std::to_string(LittleEndian32(value.data));
      }
      break;
    case platform::RegType::kNone:
    case platform::RegType::kBinary:
    case platform::RegType::kOther: break;
  }
  // Indexed by the enum's number, so the order has to follow RegType.
  static constexpr const char* kNames[] = {"REG_NONE",  "REG_SZ",     "REG_EXPAND_SZ",
                                           "REG_DWORD", "REG_BINARY", "REG_OTHER"};
  std::string text = kNames[static_cast<int>(value.type)];
  for (const std::uint8_t byte : value.data) {
    // Room for a space, two digits and the terminator.
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02x", byte);
    text += hex;
  }
  return text;
}

TestRegistry::TestRegistry() : root_(std::make_unique<Key>()) {}
TestRegistry::~TestRegistry() = default;

// "A\B" gives {"A", "B"} and "" gives an empty list, the root. A leading, trailing or doubled
// backslash makes an empty part and gives nullopt.
std::optional<std::vector<std::string>> TestRegistry::Split(const std::string& path) {
  std::vector<std::string> parts;
  if (path.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('\\', start);
    std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (part.empty()) return std::nullopt;
    parts.push_back(std::move(part));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The reverse of Split: an empty list gives "" again.
std::string TestRegistry::Join(const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) path += (path.empty() ? "" : "\\") + part;
  return path;
}

// Walks down from the root one part at a time; an empty list gives the root itself. The tree owns
// the returned key, so the pointer is good only until that key is deleted.
TestRegistry::Key* TestRegistry::Find(const std::vector<std::string>& parts) const {
  Key* key = root_.get();
  for (const std::string& part : parts) {
    const auto it = std::find_if(key->subKeys.begin(), key->subKeys.end(),
                                 [&](const std::unique_ptr<Key>& sub) { return EqualsIgnoringCase(sub->name, part); });
    if (it == key->subKeys.end()) return nullptr;
    key = it->get();
  }
  return key;
}

TestRegistry::Key* TestRegistry::FindOrCreate(const std::vector<std::string>& parts, bool honourFailures) {
  // Check every key to be made first, so a failure leaves the tree untouched.
  if (honourFailures) {
    // For "A\B\C" with only A present, this tests "A\B" and then "A\B\C". Keys that exist are
    // passed over, since scripted failures concern creation only.
    for (std::size_t n = 1; n <= parts.size(); ++n) {
      const std::vector<std::string> prefix(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
      if (Find(prefix) == nullptr && failingKeys_.count(LowerAscii(Join(prefix))) != 0) return nullptr;
    }
  }
  Key* key = root_.get();
  for (const std::string& part : parts) {
    const auto it = std::find_if(key->subKeys.begin(), key->subKeys.end(),
                                 [&](const std::unique_ptr<Key>& sub) { return EqualsIgnoringCase(sub->name, part); });
    if (it != key->subKeys.end()) {
      key = it->get();
      continue;
    }
    // Subkeys sit behind unique_ptr, so pointers to other keys stay valid when this vector grows.
    key->subKeys.push_back(std::make_unique<Key>());
    key = key->subKeys.back().get();
    key->name = part;
  }
  return key;
}

// Looks up each prefix and takes the name stored there, so a handle opened as "software\app" on a
// key created as "Software\App" logs the latter. A part that is not found keeps the caller's
// spelling.
std::string TestRegistry::WrittenPath(const std::vector<std::string>& parts) const {
  std::vector<std::string> written;
  for (std::size_t n = 1; n <= parts.size(); ++n) {
    const Key* key = Find(std::vector<std::string>(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n)));
    written.push_back(key != nullptr ? key->name : parts[n - 1]);
  }
  return Join(written);
}

const TestRegistry::Handle* TestRegistry::FindHandle(platform::RegKey key) const {
  const auto it = handles_.find(key);
  return it == handles_.end() ? nullptr : &it->second;
}

// Callers must test `failure` before using the rest: for a deleted key the handle is set but `key`
// is null.
TestRegistry::Target TestRegistry::Resolve(platform::RegKey key) const {
  Target target;
  target.handle = FindHandle(key);
  if (target.handle == nullptr) {
    target.failure = SystemFailure(kErrorInvalidHandle);
    return target;
  }
  target.key = Find(target.handle->path);
  if (target.key == nullptr) target.failure = SystemFailure(kErrorKeyDeleted);
  return target;
}

platform::Result<platform::RegKey> TestRegistry::OpenParts(const std::vector<std::string>& parts, bool create,
                                                           bool writable, bool mayCreate) {
  // An existing key opens whatever `create` and `mayCreate` say; they matter only when it is
  // missing.
  if (Find(parts) == nullptr) {
    if (!create) return SystemFailure(kErrorFileNotFound);
    if (!mayCreate || FindOrCreate(parts, true) == nullptr) return SystemFailure(kErrorAccessDenied);
  }
  // Numbers count up from 1 and are not reused after a close, so 0 can mean no handle and a second
  // close is recognised.
  const platform::RegKey key = nextHandle_++;
  handles_[key] = Handle{parts, writable};
  return key;
}

platform::Result<platform::RegKey> TestRegistry::OpenKey(const std::string& path, bool create, bool writable) {
  // Counted before the path is checked, so malformed paths count too. OpenSubKey does not add to
  // this.
  ++openKeyCount_;
  const auto parts = Split(path);
  if (!parts) return SystemFailure(kErrorInvalidParameter);
  return OpenParts(*parts, create, writable, true);
}

platform::Result<platform::RegKey> TestRegistry::OpenSubKey(platform::RegKey parent, const std::string& name,
                                                            bool create, bool writable) {
  const Target target = Resolve(parent);
  if (target.failure) return *target.failure;
  const auto parts = Split(name);
  if (!parts) return SystemFailure(kErrorInvalidParameter);
  // The child's path is the parent's parts plus its own, so an empty name opens the parent's key
  // again.
  std::vector<std::string> full = target.handle->path;
  full.insert(full.end(), parts->begin(), parts->end());
  // A read-only parent prevents creating a subkey, but an existing one may still be opened for
  // writing.
  return OpenParts(full, create, writable, target.handle->writable);
}

void TestRegistry::CloseKey(platform::RegKey key) {
  if (key == 0) return;
  if (handles_.erase(key) == 0) ++badCloseCount_;
}

// A missing value is a success holding nullopt; only a bad handle or a deleted key is a failure.
platform::Result<std::optional<platform::RegValue>> TestRegistry::ReadValue(platform::RegKey key,
                                                                            const std::string& name) {
  const Target target = Resolve(key);
  if (target.failure) return *target.failure;
  return Get(Join(target.handle->path), name);
}

// Replaces a value of the same name (in any case), else adds it last.
void TestRegistry::Store(Key& node, const std::string& name, const platform::RegValue& value) {
  const auto it =
      std::find_if(node.values.begin(), node.values.end(), [&](const Value& v) { return EqualsIgnoringCase(v.name, name); });
  if (it != node.values.end()) {
    it->value = value;
  } else {
    node.values.push_back({name, value});
  }
}

platform::Outcome TestRegistry::WriteValue(platform::RegKey key, const std::string& name,
                                           const platform::RegValue& value) {
  const Target target = Resolve(key);
  if (target.failure) return target.failure;
  // Checked before anything is stored, so a refused write changes neither the tree nor the log.
  if (!target.handle->writable || failingWrites_.count(LowerAscii(name)) != 0) return SystemFailure(kErrorAccessDenied);
  Store(*target.key, name, value);
  // Logged even when the new value equals the old one.
  log_.push_back({WrittenPath(target.handle->path), name, value});
  return std::nullopt;
}

platform::Outcome TestRegistry::DeleteValue(platform::RegKey key, const std::string& name) {
  const Target target = Resolve(key);
  if (target.failure) return target.failure;
  // Names given to FailWrite are not consulted here, so such a value can still be deleted.
  if (!target.handle->writable) return SystemFailure(kErrorAccessDenied);
  auto& values = target.key->values;
  const auto it = std::find_if(values.begin(), values.end(), [&](const Value& v) { return EqualsIgnoringCase(v.name, name); });
  if (it == values.end()) return SystemFailure(kErrorFileNotFound);
  values.erase(it);
  log_.push_back({WrittenPath(target.handle->path), name, std::nullopt});
  return std::nullopt;
}

// Compared with what Join builds, so the path needs the same form: one with a trailing backslash
// would match nothing.
void TestRegistry::FailCreateKey(const std::string& path) { failingKeys_.insert(LowerAscii(path)); }

void TestRegistry::FailWrite(const std::string& valueName) { failingWrites_.insert(LowerAscii(valueName)); }

void TestRegistry::ClearFailures() {
  failingKeys_.clear();
  failingWrites_.clear();
}

std::vector<std::string> TestRegistry::HelperParts(const std::string& path) {
  auto parts = Split(path);
  if (!parts) throw std::invalid_argument("TestRegistry: bad key path \"" + path + "\"");
  return *parts;
}

// Makes missing keys on the way. With failures ignored FindOrCreate does not return null, so the
// node can be used unchecked.
void TestRegistry::SetValue(const std::string& path, const std::string& name, const platform::RegValue& value) {
  Key* node = FindOrCreate(HelperParts(path), false);
  Store(*node, name, value);
}

void TestRegistry::SetString(const std::string& path, const std::string& name, const std::string& text) {
  SetValue(path, name, StringValue(text));
}

void TestRegistry::SetDword(const std::string& path, const std::string& name, std::uint32_t number) {
  SetValue(path, name, DwordValue(number));
}

void TestRegistry::CreateKey(const std::string& path) { FindOrCreate(HelperParts(path), false); }

void TestRegistry::DeleteKey(const std::string& path) {
  std::vector<std::string> parts = HelperParts(path);
  if (parts.empty()) {
    // The root is replaced rather than removed, so Find has a place to start and handles to the
    // root keep working.
    root_ = std::make_unique<Key>();
    return;
  }
  const std::string last = parts.back();
  parts.pop_back();
  Key* parent = Find(parts);
  // Deleting a key that is not there does nothing.
  if (parent == nullptr) return;
  std::erase_if(parent->subKeys, [&](const std::unique_ptr<Key>& sub) { return EqualsIgnoringCase(sub->name, last); });
}

// The handle numbering and the counts of opens and bad closes also carry on.
void TestRegistry::Clear() {
  root_ = std::make_unique<Key>();
  log_.clear();
  ClearFailures();
}

// A malformed path, a missing key and a missing value all give nullopt; unlike the setters, this
// does not throw.
std::optional<platform::RegValue> TestRegistry::Get(const std::string& path, const std::string& name) const {
  const auto parts = Split(path);
  const Key* node = parts ? Find(*parts) : nullptr;
  if (node == nullptr) return std::nullopt;
  for (const Value& v : node->values) {
    if (EqualsIgnoringCase(v.name, name)) return v.value;
  }
  return std::nullopt;
}

std::optional<std::string> TestRegistry::GetString(const std::string& path, const std::string& name) const {
  const auto value = Get(path, name);
  if (!value || (value->type != platform::RegType::kString && value->type != platform::RegType::kExpandString)) {
    return std::nullopt;
  }
  return std::string(value->data.begin(), value->data.end());
}

std::optional<std::uint32_t> TestRegistry::GetDword(const std::string& path, const std::string& name) const {
  const auto value = Get(path, name);
  // The size test also guards LittleEndian32, which reads four bytes unchecked.
  if (!value || value->type != platform::RegType::kDword || value->data.size() != 4) return std::nullopt;
  return LittleEndian32(value->data);
}

// True for "", as the root is there from the start.
bool TestRegistry::KeyExists(const std::string& path) const {
  const auto parts = Split(path);
  return parts && Find(*parts) != nullptr;
}

// An empty list can mean a key without values, a missing key or a malformed path; KeyExists tells
// the first from the others.
std::vector<std::string> TestRegistry::ValueNames(const std::string& path) const {
  std::vector<std::string> names;
  const auto parts = Split(path);
  if (const Key* node = parts ? Find(*parts) : nullptr) {
    for (const Value& v : node->values) names.push_back(v.name);
  }
  return names;
}

// Direct children only, in creation order, because FindOrCreate appends new keys at the end.
std::vector<std::string> TestRegistry::SubKeyNames(const std::string& path) const {
  std::vector<std::string> names;
  const auto parts = Split(path);
  if (const Key* node = parts ? Find(*parts) : nullptr) {
    for (const auto& sub : node->subKeys) names.push_back(sub->name);
  }
  return names;
}

}  // namespace pinewick::testing
