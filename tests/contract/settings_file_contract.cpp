#include <string>

#include "contract/registry_contract.h"
#include "platform/qt/registry.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::contract {
namespace {

// The settings file in a folder of its own, not yet made.
class SettingsFileBackend {
 public:
  SettingsFileBackend() : registry_(folder_ / "config/Quillmark/Pinewick.conf") {}

  platform::Registry& Registry() { return registry_; }

  std::string ScratchKey() { return "Software\\Pinewick Contract\\key" + std::to_string(++keys_); }

 private:
  qt::ScratchFolder folder_;
  qt::SettingsFileRegistry registry_;
  int keys_ = 0;
};

INSTANTIATE_TYPED_TEST_SUITE_P(SettingsFile, RegistryContract, SettingsFileBackend);

}  // namespace
}  // namespace pinewick::contract
