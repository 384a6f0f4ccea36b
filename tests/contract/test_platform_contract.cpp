/*
 * Runs the shared platform, services and registry suites against the in-memory test platform. Time
 * moves through Advance: Pump calls it directly, and the message box hook calls it while the box
 * is open, so these calls pass virtual time instead of waiting. The folder and key counters live
 * in the backend object and give each call a new name.
 */
#include "contract/contract_test.h"
#include "support/platform.h"

namespace pinewick::contract {
namespace {

// The deterministic test platform: virtual time, files and registry in memory.
class TestPlatformBackend {
 public:
  TestPlatformBackend() { platform_.Clock().SetNow(kStart); }

  platform::Platform& Table() { return platform_.Table(); }

  void Pump(int ms) { platform_.Loop().Advance(ms); }

  // The box's nested loop stands as virtual time passing inside it.
  void CloseMessageBoxAfter(int ms) {
    platform_.Dialogs().WhileOpen([this, ms] {
      // Cleared before time advances, so the hook serves one box and a later one opens without it.
      platform_.Dialogs().WhileOpen(nullptr);
      platform_.Loop().Advance(ms);
    });
  }

  std::string MakeFolder(const FolderContents& contents) {
    const std::string folder = "C:\\Contract\\folder" + std::to_string(++folders_);
    testing::TestFiles& files = platform_.Files();
    files.AddFolder(folder);
    for (const std::string& name : contents.folders) files.AddFolder(folder + "\\" + name);
    for (const auto& [name, bytes] : contents.files) files.AddFile(folder + "\\" + name, bytes);
    return folder;
  }

  std::string ScratchKey() { return "Software\\Pinewick Contract\\key" + std::to_string(++keys_); }

  double ExpectedNow() {
    return EncodeDateTime(kStart) + static_cast<double>(platform_.Loop().ElapsedMs()) / kMillisecondsPerDay;
  }

 private:
  // One and a half seconds before midnight: advancing by 1500 ms carries the clock into 18 May.
  static constexpr DateTimeParts kStart{2031, 5, 17, 23, 59, 58, 500};

  testing::TestPlatform platform_;
  int folders_ = 0;
  int keys_ = 0;
};

INSTANTIATE_TYPED_TEST_SUITE_P(TestPlatform, PlatformContract, TestPlatformBackend);
INSTANTIATE_TYPED_TEST_SUITE_P(TestPlatform, ServicesContract, PlatformServices<TestPlatformBackend>);
INSTANTIATE_TYPED_TEST_SUITE_P(TestPlatform, RegistryContract, PlatformRegistry<TestPlatformBackend>);

}  // namespace
}  // namespace pinewick::contract
