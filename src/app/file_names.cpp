#include "app/file_names.h"

#include <array>

#include "base/ascii_case.h"

namespace pinewick {

namespace {

// Windows opens a device for these whatever the extension, so "con.png" in any
// folder is the console. The stem is the part before the first dot, without
// the trailing blanks Windows drops.
bool IsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  const std::string lower = LowerAscii(stem);
  static constexpr std::array<std::string_view, 4> kDevices = {"con", "nul", "aux", "prn"};
  for (std::string_view device : kDevices) {
    if (lower == device) return true;
  }
  const bool numbered = lower.size() == 4 && (lower.starts_with("com") || lower.starts_with("lpt"));
  return numbered && lower[3] >= '1' && lower[3] <= '9';
}

}  // namespace

bool IsPlainFileName(std::string_view name) {
  if (name == "." || name == ".." || IsDeviceName(name)) return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += name;
  return path;
}

std::string BaseName(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

std::string ProgramName(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  return BaseName(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace pinewick
