#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "platform/qt/settings_document.h"
#include "platform/registry.h"

namespace pinewick::qt {

// The current user's registry kept in one text file, for systems without a
// registry. It needs no toolkit, so tools outside the program read it too.
//
// The file, UTF-8, one line each:
//
//   # Pinewick settings
//   [Software\Quillmark\Pinewick\MainForm]
//   "SkinName" = string "Snow"
//   "SoundPath" = expand "%HOME%\\Sounds"
//   "Left" = dword 120
//   "Odd" = dword [01 02]
//   "Shape" = binary [00 7f ff]
//   "Kept" = other [61 00]
//   "Nothing" = none []
//
// - A key is a "[path]" line; its values are the lines below it up to the next
//   "[". "\" separates the parts as in the registry; "%" and two hex digits
//   stand for a byte a name cannot show ("%25" for "%", control characters,
//   bytes that are not UTF-8). "[]" is the root. A key exists when a section
//   names it or a key below it. Paths and value names compare ignoring ASCII
//   case and keep the case they were first written with; a key in two
//   sections is one key.
// - A value is "name" = type data. Types: string (REG_SZ), expand
//   (REG_EXPAND_SZ), dword (REG_DWORD), binary (REG_BINARY), none (REG_NONE),
//   other (any other registry type; the file keeps its bytes, not its number).
//   Text is quoted with the escapes \\ \" \n \r \t and \xHH for any byte
//   (written for control characters and bytes that are not UTF-8), so every
//   value and name comes back byte for byte. A dword of four bytes is written
//   as its decimal number (0x... reads too); other data as hex bytes in [].
// - Blank lines and lines starting with # or ; are comments. A line that
//   cannot be read (garbage, a bad escape, a line cut short, text that is not
//   UTF-8, a value before any section) is skipped, and so is every line under
//   a section line that cannot be read; the rest of the file still counts.
//   When the same name appears twice in a key the last line wins.
// - Nothing a person wrote is lost: a rewrite changes only the lines of the
//   values that changed, adds new values after the key's last value and new
//   keys at the end, and keeps every other line as it was. A value line
//   shadowed by a later one of the same name is kept as a comment
//   ("# shadowed by a later line: ..."), so deleting the later one does not
//   bring it back.
//
// Writing: every change rewrites the whole file into a temporary file beside
// it (".<name>.tmp-XXXXXX"), syncs it and renames it over the file, under an
// exclusive lock (flock) on the folder, so the file is always a whole old or
// a whole new one and two writers never lose each other's change. Temporary
// files of a writer that died are removed by the next one. Missing folders
// are made with mode 0700; the file gets mode 0600, or the mode it had.
//
// Reading: each call stats the file and reads it again when its inode, size
// or times changed (every write makes a new inode), so a call sees what
// another process or a person wrote before it. A missing file is an empty
// registry (only the root exists); it is made by the first change.
//
// Handles: key numbers stand for key paths this object hands out; they stay
// valid until closed, also while other processes change the file. A key
// removed from the file by someone else fails calls through its handles.
//
// Failures carry an errno code and the text "<what>: <strerror text>":
//   ENOENT  the key or value is missing, or the handle's key was removed
//   EACCES  a change through a read-only handle, or creating a child under
//           one; or the file system refused access
//   EBADF   a key number this object did not hand out, or closed
//   EINVAL  a key path with an empty part ("A\\B", "\A")
//   EISDIR, ENOTDIR, EROFS, ENOSPC, ...  the file or its folder could not be
//           read or written; the file is then left as it was
// Unlike the Windows registry, kOther values can be written (their bytes are
// kept). One object is for one thread.
class SettingsFileRegistry final : public platform::Registry {
 public:
  explicit SettingsFileRegistry(std::string path);
  SettingsFileRegistry(const SettingsFileRegistry&) = delete;
  SettingsFileRegistry& operator=(const SettingsFileRegistry&) = delete;

  const std::string& Path() const { return path_; }

  platform::Result<platform::RegKey> OpenKey(const std::string& path, bool create, bool writable) override;
  platform::Result<platform::RegKey> OpenSubKey(platform::RegKey parent, const std::string& name, bool create,
                                                bool writable) override;
  void CloseKey(platform::RegKey key) override;
  platform::Result<std::optional<platform::RegValue>> ReadValue(platform::RegKey key,
                                                                const std::string& name) override;
  platform::Outcome WriteValue(platform::RegKey key, const std::string& name, const platform::RegValue& value) override;
  platform::Outcome DeleteValue(platform::RegKey key, const std::string& name) override;

  int OpenKeyCount() const { return static_cast<int>(handles_.size()); }

 private:
  struct Handle {
    SettingsDocument::KeyPath key;
    bool writable = false;
  };
  // What tells one version of the file from another.
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& other) const;
  };

  static Stamp StampOf(const struct stat& st);

  platform::Result<platform::RegKey> Open(const SettingsDocument::KeyPath& key, bool create, bool writable,
                                          bool mayCreate);
  // Reads the file again when it changed since it was last read.
  platform::Outcome Load();
  // The handle's key as it is in the file now.
  platform::Result<const Handle*> Resolve(platform::RegKey key, bool forChange);
  // Under the folder's lock: reads the latest file, lets `change` edit it
  // (a failure from it writes nothing) and writes it back whole.
  template <class Change>
  platform::Outcome Update(Change change);
  platform::Outcome Write(const std::string& text, int folder);

  std::string path_;
  std::string folder_;
  std::string name_;
  SettingsDocument document_;
  std::optional<Stamp> stamp_;  // nullopt until read
  std::map<platform::RegKey, Handle> handles_;
  platform::RegKey nextKey_ = 1;
};

// Where the settings live: $XDG_CONFIG_HOME/Quillmark/Pinewick.conf, with
// ~/.config when XDG_CONFIG_HOME is unset, empty or not absolute. The default
// takes ~ from $HOME, else (unset or not absolute) from the password
// database. A failure (ENOENT) when neither gives an absolute folder.
platform::Result<std::string> SettingsPathFor(const char* xdgConfigHome, const char* home);
platform::Result<std::string> DefaultSettingsPath();

}  // namespace pinewick::qt
