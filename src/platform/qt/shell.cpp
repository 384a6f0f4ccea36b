/*
 * Keeps the program's log-in entry as a file in the autostart folder and passes addresses on to
 * the desktop. Writing and removing both start from StartupEntryPath, which refuses a bad name or
 * a missing folder before anything on disk is touched. A write puts the text in a temporary file
 * beside the target, syncs it and renames it into place. Failures come back as an Outcome, where
 * nullopt means success.
 */
#include "platform/qt/shell.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>

#include "platform/qt/failure.h"
#include "platform/qt/user_folders.h"

namespace pinewick::qt {

namespace {

// The name becomes part of a path: a "/" could lead out of the folder, and a NUL would end the
// path early in system calls, which read C strings.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// write may take fewer bytes than it was given, so each round goes on from `done`; a call
// interrupted before it wrote anything is made again.
platform::Outcome WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return ErrnoFailure(errno, "Cannot write the start-up entry");
    }
    done += static_cast<std::size_t>(written);
  }
  return std::nullopt;
}

}  // namespace

// The passes cannot be swapped or merged: /a$b becomes "/a\$b" in the first and "/a\\$b" in the
// second, and one backslash in the path ends as four.
std::string ExecArgument(const std::string& path) {
  // The Exec key's quoting rule first: inside double quotes, ", `, $ and \ take a backslash.
  std::string quoted = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    // "%" starts a field code anywhere in Exec, quoted or not.
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // Then the string type's escapes, which a reader undoes before the quoting.
  std::string escaped;
  for (const char c : quoted) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

std::string StartupEntryText(const std::string& executablePath) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Pinewick\n"
         "Comment=Counts down to the holidays on the desktop\n"
         "Exec=" + ExecArgument(executablePath) + "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

QtShell::QtShell() {
  // Without a config folder this stays empty, and StartupEntryPath answers ENOENT.
  if (const auto config = UserConfigFolder()) autostartFolder_ = *config + "/autostart";
}

QtShell::QtShell(std::string autostartFolder) : autostartFolder_(std::move(autostartFolder)) {}

void QtShell::Open(const std::string& address) {
  // An argument vector, never a command line: nothing in the address is read by a shell.
  QProcess::startDetached(QStringLiteral("xdg-open"), QStringList{QString::fromStdString(address)});
}

platform::Result<std::string> QtShell::StartupEntryPath(const std::string& name) const {
  if (!IsPlainName(name)) return ErrnoFailure(EINVAL, "\"" + name + "\" is no name for a start-up entry");
  if (autostartFolder_.empty()) return ErrnoFailure(ENOENT, "No home folder to keep the start-up entry in");
  return autostartFolder_ + "/" + name + ".desktop";
}

platform::Outcome QtShell::WriteStartupEntry(const std::string& name, const std::string& executablePath) {
  const auto path = StartupEntryPath(name);
  if (!path) return path.Error();
  if (auto failure = MakeFolders(autostartFolder_)) return failure;
  // It sits in the same folder because rename cannot cross file systems, and does not end in
  // ".desktop", so it is not taken for an entry. mkostemp fills in the X's in place, so the string
  // then holds the real name for rename and unlink.
  std::string temporary = autostartFolder_ + "/." + name + ".desktop.tmp-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoFailure(errno, "Cannot write the start-up entry \"" + *path + "\"");
  platform::Outcome failure = WriteAll(fd, StartupEntryText(executablePath));
  // mkostemp made it 0600; desktop entries are readable by all as a rule.
  if (!failure && ::fchmod(fd, 0644) != 0) failure = ErrnoFailure(errno, "Cannot write the start-up entry");
  // Synced before the rename, or a crash could leave the entry's name on a file whose contents
  // never reached the disk.
  if (!failure && ::fsync(fd) != 0) failure = ErrnoFailure(errno, "Cannot write the start-up entry");
  // Closed even after a failure, so the descriptor does not leak; the first failure is the one
  // reported.
  if (::close(fd) != 0 && !failure) failure = ErrnoFailure(errno, "Cannot write the start-up entry");
  if (!failure && ::rename(temporary.c_str(), path->c_str()) != 0) {
    failure = ErrnoFailure(errno, "Cannot write the start-up entry \"" + *path + "\"");
  }
  if (failure) {
    ::unlink(temporary.c_str());
    return failure;
  }
  // The rename itself lasts only once the folder is on disk too.
  const int folder = ::open(autostartFolder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here is not reported, as the entry is already in place.
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return std::nullopt;
}

platform::Outcome QtShell::RemoveStartupEntry(const std::string& name) {
  const auto path = StartupEntryPath(name);
  if (!path) return path.Error();
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    return ErrnoFailure(errno, "Cannot remove the start-up entry \"" + *path + "\"");
  }
  return std::nullopt;
}

}  // namespace pinewick::qt
