#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <filesystem>
#include <memory>

#include "contract/contract_test.h"
#include "platform/qt/platform.h"
#include "qt/qt_application.h"
#include "settings_file/scratch_folder.h"

namespace pinewick::contract {
namespace {

// The whole Qt platform against real Qt (offscreen), the file system, a
// settings file in a scratch folder and the C library's clock.
class QtBackend {
 public:
  QtBackend() : platform_(settings_ / "Pinewick.conf") {}

  platform::Platform& Table() { return platform_.Table(); }

  void Pump(int ms) { qt::testing::PumpFor(ms); }

  // Watches for the box from the loop it runs in, as a user would see it come.
  void CloseMessageBoxAfter(int ms) {
    closer_ = std::make_unique<QTimer>();
    closer_->setInterval(20);
    QObject::connect(closer_.get(), &QTimer::timeout, [this, ms] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      closer_->stop();
      QTimer::singleShot(ms, box, [box] { box->close(); });
    });
    closer_->start();
  }

  std::string MakeFolder(const FolderContents& contents) {
    folders_.push_back(std::make_unique<qt::ScratchFolder>());
    const qt::ScratchFolder& folder = *folders_.back();
    for (const std::string& name : contents.folders) std::filesystem::create_directories(folder / qt::SystemPath(name));
    for (const auto& [name, bytes] : contents.files) {
      qt::WriteWholeFile(folder / qt::SystemPath(name), std::string(bytes.begin(), bytes.end()));
    }
    return folder.Path();
  }

  // The settings file is the test's own, so any key is free.
  std::string ScratchKey() { return "Software\\Pinewick Contract\\" + std::to_string(++keys_); }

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
  qt::ScratchFolder settings_;
  qt::QtPlatform platform_;
  std::unique_ptr<QTimer> closer_;
  std::vector<std::unique_ptr<qt::ScratchFolder>> folders_;
  int keys_ = 0;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, PlatformContract, QtBackend);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, ServicesContract, PlatformServices<QtBackend>);
INSTANTIATE_TYPED_TEST_SUITE_P(Qt, RegistryContract, PlatformRegistry<QtBackend>);

}  // namespace
}  // namespace pinewick::contract
