/*
 * Keeps a small file system in one flat vector, where folders and files are entries linked only by
 * key strings. Paths are normalised and lower-cased into keys before they are compared, so
 * lookups, listings and removals work on plain strings. Adding an entry first adds its missing
 * parent folders, and reading reports failures as system errors rather than throwing.
 */
#include "support/files.h"

#include <algorithm>
#include <stdexcept>

#include "base/ascii_case.h"
#include "support/system_failure.h"

namespace pinewick::testing {
namespace {

// Gives every spelling of a path one form: "C:/a/b/" becomes "C:\a\b". The helpers below rely on
// there being no trailing separator, or the name would come out empty.
std::string Normalised(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

std::size_t LastSeparator(const std::string& normalised) { return normalised.rfind('\\'); }

std::string ParentOf(const std::string& normalised) {
  const std::size_t at = LastSeparator(normalised);
  return at == std::string::npos ? std::string() : normalised.substr(0, at);
}

std::string NameOf(const std::string& normalised) {
  const std::size_t at = LastSeparator(normalised);
  return at == std::string::npos ? normalised : normalised.substr(at + 1);
}

}  // namespace

// The pointer leads into `entries_`, so it holds only until an entry is added or removed.
TestFiles::Entry* TestFiles::Find(const std::string& path) {
  const std::string key = LowerAscii(Normalised(path));
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
  return it == entries_.end() ? nullptr : &*it;
}

bool TestFiles::Exists(const std::string& path) {
  Entry* entry = Find(path);
  return entry != nullptr && !entry->directory;
}

std::vector<platform::FileEntry> TestFiles::List(const std::string& folder, const std::string& extension) {
  const std::string folderKey = LowerAscii(Normalised(folder));
  std::vector<platform::FileEntry> listed;
  for (const Entry& e : entries_) {
    // Comparing the parent key for equality lists direct children only, not what lies in deeper
    // folders.
    if (e.parentKey == folderKey && EndsWithIgnoringCase(e.name, extension)) {
      listed.push_back({e.name, e.directory, e.flags.hidden, e.flags.system});
    }
  }
  return listed;
}

platform::Result<std::vector<std::uint8_t>> TestFiles::Read(const std::string& path) {
  const Entry* e = Find(path);
  if (e == nullptr) return SystemFailure(kErrorFileNotFound);
  if (e->directory || e->unreadable) return SystemFailure(kErrorAccessDenied);
  return e->bytes;
}

std::vector<std::string> TestFiles::ContentFolders() {
  if (userContent_.empty()) return {ProgramFolder()};
  return {userContent_, ProgramFolder()};
}

std::string TestFiles::ExecutableFolder() const {
  const std::size_t at = executable_.rfind('\\');
  return at == std::string::npos ? std::string() : executable_.substr(0, at + 1);
}

void TestFiles::AddParents(const std::string& path) {
  // The drive ("C:") is the root and no entry of its own.
  const std::string parent = ParentOf(path);
  // For "C:\a\b.txt" the parent "C:\a" is added; that call's own parent, "C:", has no separator
  // and ends the recursion between AddParents and AddFolder.
  if (parent.empty() || LastSeparator(parent) == std::string::npos) return;
  if (Find(parent) == nullptr) AddFolder(parent);
}

void TestFiles::AddFile(const std::string& path, std::vector<std::uint8_t> bytes, FileFlags flags) {
  const std::string normalised = Normalised(path);
  if (Entry* existing = Find(normalised)) {
    if (existing->directory) throw std::logic_error("TestFiles::AddFile: \"" + path + "\" is a folder");
    // Only bytes and flags change; the name keeps its first spelling and an unreadable mark stays.
    existing->bytes = std::move(bytes);
    existing->flags = flags;
    return;
  }
  // Runs before the push, so new folders precede their contents in the order.
  AddParents(normalised);
  entries_.push_back({LowerAscii(normalised), LowerAscii(ParentOf(normalised)), NameOf(normalised), false, flags, false,
                      std::move(bytes)});
}

void TestFiles::AddFolder(const std::string& path, FileFlags flags) {
  const std::string normalised = Normalised(path);
  if (Entry* existing = Find(normalised)) {
    if (!existing->directory) throw std::logic_error("TestFiles::AddFolder: \"" + path + "\" is a file");
    // A folder already there keeps its flags; the ones passed in are ignored.
    return;
  }
  AddParents(normalised);
  entries_.push_back(
      {LowerAscii(normalised), LowerAscii(ParentOf(normalised)), NameOf(normalised), true, flags, false, {}});
}

void TestFiles::Remove(const std::string& path) {
  const std::string key = LowerAscii(Normalised(path));
  // The added separator keeps siblings apart: removing "C:\a" takes "C:\a\x" but leaves "C:\ab".
  const std::string inside = key + "\\";
  std::erase_if(entries_, [&](const Entry& e) { return e.key == key || e.key.starts_with(inside); });
}

void TestFiles::SetUnreadable(const std::string& path, bool unreadable) {
  Entry* e = Find(path);
  if (e == nullptr) throw std::logic_error("TestFiles::SetUnreadable: no file \"" + path + "\"");
  e->unreadable = unreadable;
}

}  // namespace pinewick::testing
