/*
 * Makes a uniquely named folder for a test, fills it on request and deletes it with its contents.
 * The constructor settles path_, which the other members build on and the destructor hands to
 * RemoveTree(). Failures to create or write throw std::runtime_error, while failures to delete are
 * ignored.
 */
#include "temp_folder.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>

namespace pinewick::win32 {

namespace {

// Works depth first, since RemoveDirectoryA takes only an empty folder.
void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found{};
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      // Following these would recurse into the same folder or climb to its parent. In a do-while,
      // continue still runs the FindNextFileA condition, so the search moves on.
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      // Hidden, system and read-only entries refuse deletion until plain.
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // These attributes were read before the reset above, so the directory bit still holds.
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    // An open search handle can keep the folder from being removed.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

std::string WindowsPath(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

TempFolder::TempFolder() {
  char base[MAX_PATH + 1] = {};
  if (GetTempPathA(sizeof base, base) == 0) throw std::runtime_error("no temporary folder");
  // CreateDirectoryA fails on a name already taken, so the folder is always new; if the name
  // ending in -0 exists, the next try ends in -1.
  for (int attempt = 0; path_.empty(); ++attempt) {
    const std::string candidate = std::string(base) + "pinewick-" + std::to_string(GetCurrentProcessId()) + "-" +
                                  std::to_string(GetTickCount()) + "-" + std::to_string(attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    if (attempt > 100) throw std::runtime_error("cannot make a temporary folder");
  }
}

TempFolder::~TempFolder() { RemoveTree(path_); }

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = path_ + "\\" + name;
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make " + path);
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the check, so a failed write does not leak the handle.
  CloseHandle(file);
  if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const {
  // Bytes go out unchanged: "\n" is not widened to "\r\n".
  return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Makes one level only, and throws if the name already exists.
std::string TempFolder::MakeFolder(const std::string& name) const {
  const std::string path = path_ + "\\" + name;
  if (!CreateDirectoryA(path.c_str(), nullptr)) throw std::runtime_error("cannot make " + path);
  return path;
}

}  // namespace pinewick::win32
