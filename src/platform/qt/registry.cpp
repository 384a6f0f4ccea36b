/*
 * Keeps registry-style keys and values in one text file, held in memory as document_ beside a
 * stamp of the file it came from. Reads go through Resolve, which checks the handle and calls
 * Load; Load parses the file again only when the stamp differs. Changes go through Update, which
 * locks the folder, loads, edits a copy, has Write replace the file by a rename, and only then
 * adopts the copy. Handles hold a key's path, not a place in the document, so they survive a
 * reload.
 */
#include "platform/qt/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

namespace pinewick::qt {
namespace {

using platform::Failure;
using platform::RegKey;

// Kept local: with the function of the same name and signature from platform/qt/failure.h also
// declared here, the calls would be ambiguous.
Failure ErrnoFailure(int code, const std::string& what) {
  return {static_cast<std::uint32_t>(code), what + ": " + std::generic_category().message(code)};
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Closes the descriptor when it goes; a lock taken on it goes with it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // The close's own result: a delayed write error shows there.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  // -1 once Close() has run, so the destructor does not close the number again.
  int fd_;
};

// Null and empty count as not absolute, so an unset variable needs no check of its own.
bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Makes each missing folder on the way, private to the user.
platform::Outcome MakeFolders(const std::string& folder) {
  // "/a/b" makes "/a", then "/a/b"; the search starts at 1 to pass over the leading slash. A name
  // that exists is accepted even if it is a file; for the last part, Update's open with
  // O_DIRECTORY then reports it.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string prefix = folder.substr(0, end);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return ErrnoFailure(errno, "Cannot make the folder " + prefix);
    }
    if (end == std::string::npos) return std::nullopt;
  }
}

// write may take only part of the text, so the loop goes on from where it stopped.
platform::Outcome WriteAll(int fd, const std::string& text, const std::string& path) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoFailure(errno, "Cannot write " + path);
    done += static_cast<std::size_t>(n);
  }
  return std::nullopt;
}

}  // namespace

// A replaced file shows in its inode, one rewritten in place in its times or size. All fields must
// match for the parsed document to be kept.
bool SettingsFileRegistry::Stamp::operator==(const Stamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
         modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
         changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

// "/a/b.conf" splits into "/a" and "b.conf", a bare "b.conf" gets the folder ".", and "/b.conf"
// gets "/".
SettingsFileRegistry::SettingsFileRegistry(std::string path) : path_(std::move(path)) {
  const std::size_t slash = path_.rfind('/');
  folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

SettingsFileRegistry::Stamp SettingsFileRegistry::StampOf(const struct stat& st) {
  return Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Brings document_ up to date with the file. A failure leaves both document_ and stamp_ as they
// were.
platform::Outcome SettingsFileRegistry::Load() {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) {
    if (errno != ENOENT) return ErrnoFailure(errno, "Cannot read " + path_);
    // A missing file is an empty document, not a failure. The stamp with exists false remembers
    // that, so repeated loads do not clear it again; an unset stamp means nothing is known yet.
    if (!stamp_ || stamp_->exists) document_ = SettingsDocument();
    stamp_ = Stamp{};
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) return ErrnoFailure(EISDIR, "Cannot read " + path_);
  if (stamp_ && *stamp_ == StampOf(st)) return std::nullopt;

  Descriptor file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return ErrnoFailure(errno, "Cannot read " + path_);
  // The file may have been replaced between stat and open, so the stamp and the type are taken
  // from the one actually opened.
  if (::fstat(file.Get(), &st) != 0) return ErrnoFailure(errno, "Cannot read " + path_);
  if (!S_ISREG(st.st_mode)) return ErrnoFailure(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "Cannot read " + path_);
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoFailure(errno, "Cannot read " + path_);
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  document_ = SettingsDocument::Parse(text);
  // These values date from before the reading, so a write during it leaves the file newer than the
  // stamp.
  stamp_ = StampOf(st);
  return std::nullopt;
}

// Replaces the settings file as a whole. Must run under Update's lock: without it, the cleanup
// below could delete the temporary file of a writer still at work.
platform::Outcome SettingsFileRegistry::Write(const std::string& text, int folder) {
  // A writer that died left its temporary file; the lock says none is at work now.
  const std::string prefix = "." + name_ + ".tmp-";
  // closedir closes the descriptor it was given, hence the copy. The lock belongs to the open
  // folder that both share, so closing the copy does not release it.
  if (DIR* listing = ::fdopendir(::dup(folder))) {
    // Names are gathered first, so the folder does not change while it is being listed.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
      if (std::string(entry->d_name).rfind(prefix, 0) == 0) stale.emplace_back(entry->d_name);
    }
    ::closedir(listing);
    for (const std::string& name : stale) ::unlinkat(folder, name.c_str(), 0);
  }

  // In the same folder as the target, because rename cannot cross file systems. mkostemp writes
  // the final name over the X's in place.
  std::string temporary = folder_ + "/" + prefix + "XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.Get() < 0) return ErrnoFailure(errno, "Cannot write in " + folder_);
  // The errno arrives as an argument, read before unlink can change it.
  const auto fail = [&](int code, const std::string& what) {
    ::unlink(temporary.c_str());
    return ErrnoFailure(code, what);
  };
  struct stat old {};
  // The temporary file starts out private to the user; an existing settings file passes its
  // permissions on.
  if (::stat(path_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(file.Get(), old.st_mode & 07777);
  if (auto failure = WriteAll(file.Get(), text, temporary)) {
    ::unlink(temporary.c_str());
    return failure;
  }
  // The data must be on disk before the rename, or a crash could leave the settings' name on an
  // incomplete file.
  if (::fsync(file.Get()) != 0) return fail(errno, "Cannot write " + temporary);
  if (file.Close() != 0) return fail(errno, "Cannot write " + temporary);
  if (::rename(temporary.c_str(), path_.c_str()) != 0) return fail(errno, "Cannot replace " + path_);
  // The rename itself lasts only once the folder is on disk.
  ::fsync(folder);
  return std::nullopt;
}

// Runs one change as load, edit and write under a lock on the folder. The change must not call
// Update itself: the inner call would open the folder anew and wait forever for the outer lock.
template <class Change>
platform::Outcome SettingsFileRegistry::Update(Change change) {
  if (auto failure = MakeFolders(folder_)) return failure;
  // The folder is locked rather than the file, since each write puts a new file in place and a
  // lock would stay with the old one.
  Descriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) return ErrnoFailure(errno, "Cannot open the folder " + folder_);
  while (::flock(folder.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) return ErrnoFailure(errno, "Cannot lock the folder " + folder_);
  }
  // Loaded again under the lock, so changes other processes wrote in the meantime are kept.
  if (auto failure = Load()) return failure;
  // Edited as a copy, so a failed change or write leaves document_ matching the file.
  SettingsDocument changed = document_;
  if (auto failure = change(changed)) return failure;
  if (auto failure = Write(changed.Text(), folder.Get())) return failure;
  document_ = std::move(changed);
  // The lock keeps other writers out, so what is there now is what was written.
  struct stat st {};
  if (::stat(path_.c_str(), &st) == 0) {
    stamp_ = StampOf(st);
  } else {
    // Without a stamp, the next Load starts over instead of relying on what it has.
    stamp_.reset();
  }
  return std::nullopt;
}

// Gives out a handle, making the key first if asked to. mayCreate carries the parent's write
// permission; it matters only when the key is missing.
platform::Result<RegKey> SettingsFileRegistry::Open(const SettingsDocument::KeyPath& key, bool create,
                                                    bool writable, bool mayCreate) {
  if (auto failure = Load()) return *failure;
  const std::string path = Quoted(SettingsDocument::JoinPath(key));
  if (!document_.HasKey(key)) {
    if (!create) return ErrnoFailure(ENOENT, "No registry key " + path);
    if (!mayCreate) return ErrnoFailure(EACCES, "Cannot make the key " + path + " under a key opened for reading");
    const auto failure = Update([&](SettingsDocument& document) -> platform::Outcome {
      // Another process may have added the key between the check above and the lock.
      if (!document.HasKey(key)) document.AddKey(key);
      return std::nullopt;
    });
    if (failure) return *failure;
  }
  // Numbers count upwards, so a closed handle's number is not handed out for the next key.
  const RegKey handle = nextKey_++;
  handles_[handle] = Handle{key, writable};
  return handle;
}

platform::Result<RegKey> SettingsFileRegistry::OpenKey(const std::string& path, bool create, bool writable) {
  const auto key = SettingsDocument::SplitPath(path);
  if (!key) return ErrnoFailure(EINVAL, "Bad registry key path " + Quoted(path));
  return Open(*key, create, writable, true);
}

platform::Result<RegKey> SettingsFileRegistry::OpenSubKey(RegKey parent, const std::string& name, bool create,
                                                          bool writable) {
  const auto resolved = Resolve(parent, false);
  if (!resolved) return resolved.Error();
  const auto parts = SettingsDocument::SplitPath(name);
  if (!parts) return ErrnoFailure(EINVAL, "Bad registry key path " + Quoted(name));
  // The subkey's path is the parent's with the new parts appended, so name may go down several
  // levels at once.
  SettingsDocument::KeyPath key = (*resolved)->key;
  key.insert(key.end(), parts->begin(), parts->end());
  return Open(key, create, writable, (*resolved)->writable);
}

void SettingsFileRegistry::CloseKey(RegKey key) { handles_.erase(key); }

// Checks in order that the handle is open, that it permits a change if one is meant, and that its
// key is still in the file. The pointer leads into handles_, so it must not be used after CloseKey
// on that key.
platform::Result<const SettingsFileRegistry::Handle*> SettingsFileRegistry::Resolve(RegKey key, bool forChange) {
  const auto it = handles_.find(key);
  if (it == handles_.end()) return ErrnoFailure(EBADF, "Registry key number " + std::to_string(key) + " is not open");
  const std::string path = Quoted(SettingsDocument::JoinPath(it->second.key));
  if (forChange && !it->second.writable) return ErrnoFailure(EACCES, "The key " + path + " is open for reading only");
  if (auto failure = Load()) return *failure;
  if (!document_.HasKey(it->second.key)) return ErrnoFailure(ENOENT, "The key " + path + " was removed from " + path_);
  return &it->second;
}

platform::Result<std::optional<platform::RegValue>> SettingsFileRegistry::ReadValue(RegKey key,
                                                                                    const std::string& name) {
  const auto resolved = Resolve(key, false);
  if (!resolved) return resolved.Error();
  // Resolve has just loaded the file, so values written by other processes are seen.
  return document_.Get((*resolved)->key, name);
}

platform::Outcome SettingsFileRegistry::WriteValue(RegKey key, const std::string& name,
                                                   const platform::RegValue& value) {
  const auto resolved = Resolve(key, true);
  if (!resolved) return resolved.Error();
  const Handle& handle = **resolved;
  return Update([&](SettingsDocument& document) -> platform::Outcome {
    // Update has loaded again since Resolve, and the key may have gone in between. A failure
    // returned here stops Update before it writes.
    if (!document.HasKey(handle.key)) {
      return ErrnoFailure(ENOENT, "The key " + Quoted(SettingsDocument::JoinPath(handle.key)) + " was removed");
    }
    document.Set(handle.key, name, value);
    return std::nullopt;
  });
}

platform::Outcome SettingsFileRegistry::DeleteValue(RegKey key, const std::string& name) {
  const auto resolved = Resolve(key, true);
  if (!resolved) return resolved.Error();
  const Handle& handle = **resolved;
  return Update([&](SettingsDocument& document) -> platform::Outcome {
    const std::string path = Quoted(SettingsDocument::JoinPath(handle.key));
    if (!document.HasKey(handle.key)) return ErrnoFailure(ENOENT, "The key " + path + " was removed");
    // Deleting a value that is not there is a failure, and the file is not rewritten.
    if (!document.Remove(handle.key, name)) return ErrnoFailure(ENOENT, "No value " + Quoted(name) + " in " + path);
    return std::nullopt;
  });
}

// The configuration folder wins over the home folder. Relative paths are treated as unset, so the
// settings never depend on the working directory.
platform::Result<std::string> SettingsPathFor(const char* xdgConfigHome, const char* home) {
  if (IsAbsolute(xdgConfigHome)) return std::string(xdgConfigHome) + "/Quillmark/Pinewick.conf";
  if (IsAbsolute(home)) return std::string(home) + "/.config/Quillmark/Pinewick.conf";
  return ErrnoFailure(ENOENT, "No home folder to keep the settings in");
}

platform::Result<std::string> DefaultSettingsPath() {
  const char* home = std::getenv("HOME");
  std::string fromPasswords;
  // The user database is asked only when HOME is of no use.
  if (!IsAbsolute(home)) {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
      // Copied because pw_dir points into buffer, which ends with this block, while home is still
      // needed below.
      fromPasswords = found->pw_dir;
      home = fromPasswords.c_str();
    }
  }
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), home);
}

}  // namespace pinewick::qt
