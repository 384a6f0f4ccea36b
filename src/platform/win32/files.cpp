/*
 * Answers file questions through the ANSI Win32 calls: where the program lies, whether a file
 * exists, what a folder holds and what a file contains. ProgramFolder cuts its answer from
 * ExecutablePath; otherwise no method depends on another. A listing that cannot start comes back
 * empty, while Read hands back a Failure with a system code.
 */
#include "platform/win32/files.h"

#include <windows.h>

#include "base/ascii_case.h"
#include "platform/win32/failure.h"
#include "platform/win32/handles.h"

namespace pinewick::win32 {

namespace {

// The longest path the system can hand out, in characters.
constexpr DWORD kLongestPath = 32768;

bool IsDotEntry(const char* name) {
  return (name[0] == '.' && name[1] == '\0') || (name[0] == '.' && name[1] == '.' && name[2] == '\0');
}

}  // namespace

std::string Win32Files::ProgramFolder() {
  const std::string path = ExecutablePath();
  const auto separator = path.find_last_of("\\/");
  // The separator is kept so that a file name can be appended directly: "C:\Apps\pw.exe" gives
  // "C:\Apps\".
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string Win32Files::ExecutablePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    // The length excludes the terminator when the name fits and equals the buffer size when it was
    // cut. The buffer therefore grows 260, 520, 1040 and so on, ending at 33280, the first size
    // past the limit. A failed call returns 0 and ends the loop with an empty path.
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A full buffer means the name may have been cut short.
    if (length < path.size() || path.size() >= kLongestPath) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool Win32Files::Exists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // A directory does not count, nor does a path whose attributes cannot be read.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<platform::FileEntry> Win32Files::List(const std::string& folder, const std::string& extension) {
  std::vector<platform::FileEntry> entries;
  const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  const std::string pattern = folder + (separated ? "" : "\\") + "*" + extension;
  WIN32_FIND_DATAA found{};
  const UniqueFind search(FindFirstFileA(pattern.c_str(), &found));
  if (!search) return entries;
  // FindFirstFileA has already filled `found`, so an entry is handled before the next is fetched;
  // `continue` still passes through FindNextFileA in the condition.
  do {
    // The pattern also matches through 8.3 short names ("a.pngx" is "A~1.PNG"),
    // so the long name is checked again.
    if (IsDotEntry(found.cFileName) || !EndsWithIgnoringCase(found.cFileName, extension)) continue;
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM) != 0});
  } while (FindNextFileA(search.Get(), &found));
  return entries;
}

platform::Result<std::vector<std::uint8_t>> Win32Files::Read(const std::string& path) {
  // Sharing for writing lets a file open for writing elsewhere be read too, so its size may change
  // after it is asked.
  const UniqueFile file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastFailure(ERROR_OPEN_FAILED);
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return LastFailure(ERROR_READ_FAULT);
  // ReadFile counts in a DWORD; a larger size would be cut by the cast below, so it is refused
  // before any memory is taken.
  if (size.QuadPart > MAXDWORD) return SystemFailure(ERROR_FILE_TOO_LARGE);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read, nullptr)) {
      return LastFailure(ERROR_READ_FAULT);
    }
    if (read == 0) break;  // the file shrank while it was read
    done += read;
  }
  // Drops the zero bytes left at the end when fewer arrived than the size promised.
  bytes.resize(done);
  return bytes;
}

}  // namespace pinewick::win32
