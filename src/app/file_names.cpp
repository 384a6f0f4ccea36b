#include "app/file_names.h"

namespace pinewick {

bool IsPlainFileName(std::string_view name) {
  if (name == "." || name == "..") return false;
  return name.find_first_of("\\/:") == std::string_view::npos;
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
