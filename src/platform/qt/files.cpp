/*
 * Finds the program's folders from the path of its executable and tests, lists and reads files
 * with plain POSIX calls. Exists, List and Read pass their path through SystemPath first, so
 * callers may use either slash. Exists and List answer a failure with false or an empty list,
 * while Read hands back the errno with a text. The executable's path is fixed at construction, and
 * both folder methods derive from it.
 */
#include "platform/qt/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "base/ascii_case.h"
#include "platform/qt/failure.h"
#include "platform/qt/user_folders.h"

namespace pinewick::qt {

namespace {

// readlink does not report a cut, so the buffer doubles (4096, 8192, ...) until the name leaves
// room to spare. Empty when the link cannot be read.
std::string ReadOwnExecutable() {
  std::string path(4096, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    // A full buffer means the name may have been cut short.
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The folder part of a path, with its "/"; empty when it has none.
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Owns one descriptor, so Read can return from any step without leaking it. Not copyable, as two
// owners would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string SystemPath(const std::string& path) {
  std::string system = path;
  for (char& c : system) {
    if (c == '\\') c = '/';
  }
  return system;
}

QtFiles::QtFiles() : executable_(ReadOwnExecutable()) {}

QtFiles::QtFiles(std::string executablePath) : executable_(std::move(executablePath)) {}

std::string QtFiles::ProgramFolder() {
  const std::string folder = FolderOf(executable_);
  // "/usr/bin/pinewick" gives "/usr/bin/"; dropping the last four characters, "bin/", leaves
  // "/usr/", and the result is "/usr/share/pinewick/".
  if (folder.size() < 5 || folder.compare(folder.size() - 5, 5, "/bin/") != 0) return folder;
  return folder.substr(0, folder.size() - 4) + "share/pinewick/";
}

std::vector<std::string> QtFiles::ContentFolders() {
  std::vector<std::string> folders;
  if (const auto data = UserDataFolder()) folders.push_back(*data + "/pinewick/");
  folders.push_back(ProgramFolder());
  return folders;
}

bool QtFiles::Exists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts and a folder does not.
  return ::stat(SystemPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<platform::FileEntry> QtFiles::List(const std::string& folder, const std::string& extension) {
  std::vector<platform::FileEntry> entries;
  std::string path = SystemPath(folder);
  if (path.empty() || path.back() != '/') path += '/';
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(path.c_str()));
  // A folder that cannot be opened looks the same as an empty one.
  if (!dir) return entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || !EndsWithIgnoringCase(name, extension)) continue;
    bool directory = entry->d_type == DT_DIR;
    // Some file systems do not tell the type, and a link is listed as what it points to.
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st {};
      // A link that points nowhere fails here and is listed as a file.
      directory = ::stat((path + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({name, directory, name[0] == '.', false});
  }
  return entries;
}

platform::Result<std::vector<std::uint8_t>> QtFiles::Read(const std::string& path) {
  const std::string system = SystemPath(path);
  const std::string what = "Cannot read \"" + system + "\"";
  const FileDescriptor file(::open(system.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Get() < 0) return ErrnoFailure(errno, what);
  struct stat st {};
  if (::fstat(file.Get(), &st) != 0) return ErrnoFailure(errno, what);
  // Opening a folder for reading succeeds, so it has to be turned away here.
  if (S_ISDIR(st.st_mode)) return ErrnoFailure(EISDIR, what);
  // The size is only a first guess. With 100 bytes, the first read fills the buffer, it grows to
  // 4196, and the next read returns 0 and ends the loop.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
  std::size_t done = 0;
  for (;;) {
    // One byte beyond the size, to see a file that grew while it was read.
    if (done == bytes.size()) bytes.resize(bytes.size() + 4096);
    const ssize_t read = ::read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (read < 0) {
      if (errno == EINTR) continue;
      return ErrnoFailure(errno, what);
    }
    if (read == 0) break;
    done += static_cast<std::size_t>(read);
  }
  // Drops the unused tail, also when the file shrank meanwhile.
  bytes.resize(done);
  return bytes;
}

}  // namespace pinewick::qt
