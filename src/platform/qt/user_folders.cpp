/*
 * Finds the user's data and config folders and creates folder paths. Both lookups go through
 * DefaultFolder, which gathers the environment's values and, if needed, the password database's,
 * then leaves the choice to UserFolderFor, which depends on its arguments alone. A lookup creates
 * nothing; that takes a call to MakeFolders.
 */
#include "platform/qt/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/qt/failure.h"

namespace pinewick::qt {

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

std::string HomeFromPasswords() {
  // getpwuid_r puts the strings of the entry in this buffer, so pw_dir must be copied out before
  // the function returns.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      IsAbsolute(found->pw_dir)) {
    return found->pw_dir;
  }
  return {};
}

platform::Result<std::string> DefaultFolder(const char* variable, const std::string& underHome) {
  const char* home = std::getenv("HOME");
  // Declared outside the branch because home may point into it until UserFolderFor is done.
  std::string fromPasswords;
  if (!IsAbsolute(home)) {
    fromPasswords = HomeFromPasswords();
    home = fromPasswords.c_str();
  }
  return UserFolderFor(std::getenv(variable), home, underHome);
}

}  // namespace

// With no usable xdgValue, "/home/u" and ".config" give "/home/u/.config". An xdgValue of
// "/data//" gives "/data", while "/" stays as it is.
platform::Result<std::string> UserFolderFor(const char* xdgValue, const char* home, const std::string& underHome) {
  std::string folder;
  if (IsAbsolute(xdgValue)) {
    folder = xdgValue;
  } else if (IsAbsolute(home)) {
    folder = std::string(home) + "/" + underHome;
  } else {
    return ErrnoFailure(ENOENT, "No home folder");
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

platform::Result<std::string> UserDataFolder() { return DefaultFolder("XDG_DATA_HOME", ".local/share"); }

platform::Result<std::string> UserConfigFolder() { return DefaultFolder("XDG_CONFIG_HOME", ".config"); }

platform::Outcome MakeFolders(const std::string& path) {
  // Searching from 1 skips the leading slash: "/a/b" makes "/a", then the whole path once find
  // returns npos.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      return ErrnoFailure(errno, "Cannot make the folder \"" + part + "\"");
    }
    if (end == std::string::npos) break;
  }
  // EEXIST is also what mkdir reports for a plain file, so only this check proves that the path is
  // a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return ErrnoFailure(errno, "Cannot make the folder \"" + path + "\"");
  if (!S_ISDIR(st.st_mode)) return ErrnoFailure(ENOTDIR, "Cannot make the folder \"" + path + "\"");
  return std::nullopt;
}

}  // namespace pinewick::qt
