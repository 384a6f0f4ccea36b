#include <ctime>
#include <filesystem>
#include <memory>

#include "contract/services_contract.h"
#include "platform/qt/clock.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/files.h"
#include "platform/qt/locale.h"
#include "qt/qt_application.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::contract {
namespace {

// The Qt backend against real Qt timers, the file system and the C library's clock.
class QtServicesBackend {
 public:
  platform::EventLoop& Loop() { return loop_; }
  platform::Files& Files() { return files_; }
  platform::Clock& Clock() { return clock_; }
  platform::LocaleService& Locale() { return locale_; }

  void Pump(int ms) { qt::testing::PumpFor(ms); }

  std::string MakeFolder(const FolderContents& contents) {
    folders_.push_back(std::make_unique<qt::ScratchFolder>());
    const qt::ScratchFolder& folder = *folders_.back();
    for (const std::string& name : contents.folders) std::filesystem::create_directories(folder / qt::SystemPath(name));
    for (const auto& [name, bytes] : contents.files) {
      qt::WriteWholeFile(folder / qt::SystemPath(name), std::string(bytes.begin(), bytes.end()));
    }
    return folder.Path();
  }

  double ExpectedNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return EncodeDateTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec, static_cast<int>(now.tv_nsec / 1'000'000)});
  }

 private:
  qt::testing::TestApplication application_;
  qt::QtEventLoop loop_;
  qt::QtFiles files_;
  qt::QtClock clock_;
  qt::QtLocaleService locale_;
  std::vector<std::unique_ptr<qt::ScratchFolder>> folders_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, ServicesContract, QtServicesBackend);
// The backend's registry is the settings file, held to that suite by settings_file_contract_tests.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegistryContract);

}  // namespace
}  // namespace pinewick::contract
