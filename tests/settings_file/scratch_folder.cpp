/*
 * Makes and removes the folders the tests work in, and reads and writes whole files as raw bytes.
 * The destructor first gives back owner rights a test may have taken, then deletes, passing an
 * error code to the file system calls so that their failures do not throw.
 */
#include "settings_file/scratch_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace pinewick::qt {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/pinewick-settings-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable, NUL-ended buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("cannot make a folder from " + pattern);
  path_ = buffer.data();
}

ScratchFolder::~ScratchFolder() {
  std::error_code error;
  // A folder a test made read-only would keep its entries.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(path_, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    // Rights are added before the increment that enters the folder. Links are passed over, as the
    // change would reach their target.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Flushed before the check, as an error such as a full disk may show up only then.
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

}  // namespace pinewick::qt
