#include "platform/win32/single_instance.h"

// After windows.h, which it needs.
#include <sddl.h>

#include <vector>

namespace pinewick::win32 {

namespace {

constexpr const char* kWindowClass = "PinewickInstance";
constexpr const char* kMessageName = "Pinewick.AnotherCopyStarted";
// "Local\" is this log-on session's namespace: a copy in another session has
// its own desktop and could not be brought forward from here anyway. The
// user's identifier in the name keeps users apart within one session (a
// program started as another user), since settings are per user too.
constexpr const char* kNamespace = "Local\\";
// The running copy makes its window just after its claim; a start in between
// looks again for a moment rather than leave the user with nothing.
constexpr int kFindAttempts = 20;
constexpr DWORD kFindPauseMs = 50;

}  // namespace

std::string UserInstanceName() {
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
    ThrowSystemError("Cannot read the current user");
  }
  const UniqueKernelObject token(rawToken);
  DWORD size = 0;
  GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) {
    ThrowSystemError("Cannot read the current user");
  }
  char* text = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
    ThrowSystemError("Cannot read the current user");
  }
  std::string name = std::string("Pinewick-") + text;
  LocalFree(text);
  return name;
}

Win32SingleInstance::Win32SingleInstance() : Win32SingleInstance(UserInstanceName()) {}

Win32SingleInstance::Win32SingleInstance(std::string name)
    : name_(std::move(name)), message_(RegisterWindowMessageA(kMessageName)) {}

Win32SingleInstance::~Win32SingleInstance() {
  DestroyNativeWindow(listener_);
  // The mutex goes with this object: a start after that is a first start.
}

bool Win32SingleInstance::Claim(platform::InstanceEvents* events) {
  if (mutex_) {
    events_ = events;
    return true;
  }
  SetLastError(ERROR_SUCCESS);
  UniqueKernelObject mutex(CreateMutexA(nullptr, FALSE, (kNamespace + name_).c_str()));
  const DWORD error = GetLastError();
  if (!mutex) {
    // A mutex of this name that this process may not open (one made by an
    // elevated copy) is a claim all the same.
    if (error == ERROR_ACCESS_DENIED) return false;
    ThrowSystemError("Cannot tell whether Pinewick runs already");
  }
  if (error == ERROR_ALREADY_EXISTS) return false;

  NativeWindowDesc desc;
  desc.className = kWindowClass;
  desc.caption = name_.c_str();
  // Hidden and top-level, so FindWindow sees it from another process; never shown.
  desc.style = WS_POPUP;
  listener_ = CreateNativeWindow(desc, this);
  mutex_ = std::move(mutex);
  events_ = events;
  return true;
}

void Win32SingleInstance::NotifyRunningCopy() {
  if (message_ == 0) return;
  HWND running = nullptr;
  for (int attempt = 0; attempt < kFindAttempts && running == nullptr; ++attempt) {
    if (attempt > 0) Sleep(kFindPauseMs);
    running = FindWindowExA(nullptr, nullptr, kWindowClass, name_.c_str());
  }
  if (running == nullptr) return;
  DWORD process = 0;
  GetWindowThreadProcessId(running, &process);
  // The user just started this copy, so it may hand the foreground on; the
  // running copy could not take it by itself.
  AllowSetForegroundWindow(process);
  PostMessageA(running, message_, 0, 0);
}

LRESULT Win32SingleInstance::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message_ != 0 && message == message_) {
    if (events_ != nullptr) events_->AnotherCopyStarted();
    return 0;
  }
  switch (message) {
    case WM_CLOSE:
      // Sent to every top-level window of a process asked to end (taskkill);
      // the widget's own window decides, this one must outlive the claim.
      return 0;
    case WM_NCDESTROY:
      listener_.Release();
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace pinewick::win32
