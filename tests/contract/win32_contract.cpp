#include <windows.h>

#include <memory>

#include "contract/contract_test.h"
#include "platform/win32/platform.h"
#include "win32/message_pump.h"
#include "win32/temp_folder.h"

namespace pinewick::contract {
namespace {

constexpr char kScratchRoot[] = "Software\\Pinewick Contract";

// Presses OK on the thread's message box once it has been up for `ms`, however
// slowly it came. A thread timer: the box's own loop dispatches it, as it does
// every other message.
class BoxCloser {
 public:
  explicit BoxCloser(int ms) : openFor_(static_cast<ULONGLONG>(ms)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, &Tick);
  }
  ~BoxCloser() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  BoxCloser(const BoxCloser&) = delete;
  BoxCloser& operator=(const BoxCloser&) = delete;

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    BoxCloser* self = current_;
    const HWND box = win32::testing::ThreadDialog();
    if (self == nullptr || box == nullptr) return;
    const ULONGLONG now = GetTickCount64();
    if (self->seenAt_ == 0) self->seenAt_ = now;
    if (now - self->seenAt_ >= self->openFor_) PostMessageA(box, WM_COMMAND, IDOK, 0);
  }

  static inline BoxCloser* current_ = nullptr;
  ULONGLONG openFor_;
  ULONGLONG seenAt_ = 0;
  UINT_PTR timer_ = 0;
};

// The Win32 backend against Wine's real user32, registry and file system.
class Win32Backend {
 public:
  ~Win32Backend() {
    if (!keys_.empty()) {
      RegDeleteTreeA(HKEY_CURRENT_USER, kScratchRoot);
      RegDeleteKeyA(HKEY_CURRENT_USER, kScratchRoot);
    }
  }

  platform::Platform& Table() { return platform_.Table(); }

  void Pump(int ms) { win32::testing::PumpFor(static_cast<DWORD>(ms)); }

  void CloseMessageBoxAfter(int ms) { closer_ = std::make_unique<BoxCloser>(ms); }

  std::string MakeFolder(const FolderContents& contents) {
    folders_.push_back(std::make_unique<win32::TempFolder>());
    const win32::TempFolder& folder = *folders_.back();
    for (const std::string& name : contents.folders) folder.MakeFolder(name);
    for (const auto& [name, bytes] : contents.files) folder.Write(name, bytes);
    return folder.Path();
  }

  // Under a root of its own, removed with everything in it when the test ends.
  std::string ScratchKey() {
    keys_.push_back(std::string(kScratchRoot) + "\\" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(keys_.size()));
    return keys_.back();
  }

  double ExpectedNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return EncodeDateTime(
        {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds});
  }

 private:
  win32::Win32Platform platform_;
  std::unique_ptr<BoxCloser> closer_;
  std::vector<std::unique_ptr<win32::TempFolder>> folders_;
  std::vector<std::string> keys_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Win32, PlatformContract, Win32Backend);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, ServicesContract, PlatformServices<Win32Backend>);
INSTANTIATE_TYPED_TEST_SUITE_P(Win32, RegistryContract, PlatformRegistry<Win32Backend>);

}  // namespace
}  // namespace pinewick::contract
