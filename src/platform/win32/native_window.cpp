/*
 * Makes windows whose messages go to a MessageTarget. CreateNativeWindow registers the class and
 * passes the target as the creation parameter; TargetWindowProc stores it in the window's user
 * data at WM_NCCREATE and looks it up for each message after that. Zero user data means no target,
 * and the message gets the default handling. DestroyNativeWindow relies on this to detach the
 * owner first.
 */
#include "platform/win32/native_window.h"

#include <exception>
#include <string>

#include "base/error.h"

namespace pinewick::win32 {

namespace {

MessageTarget* TargetOf(HWND window) {
  return reinterpret_cast<MessageTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

LRESULT CALLBACK TargetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  MessageTarget* target = TargetOf(window);
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after the owner let go.
  if (target == nullptr) return DefWindowProcA(window, message, wParam, lParam);

  // Stays 0 when the handler throws; for WM_NCCREATE that answer makes CreateWindowExA fail.
  LRESULT result = 0;
  try {
    result = target->HandleMessage(window, message, wParam, lParam);
  } catch (const std::exception& error) {
    // Nowhere to report from here; the debugger at least sees it.
    OutputDebugStringA((std::string("Pinewick: window message failed: ") + error.what()).c_str());
  } catch (...) {
    OutputDebugStringA("Pinewick: window message failed");
  }
  // The last message a window gets; the link is cleared only after the target has seen it.
  if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  return result;
}

void RegisterClassOnce(const NativeWindowDesc& desc) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = TargetWindowProc;
  windowClass.hInstance = ProgramInstance();
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hIcon = desc.classIcon;
  windowClass.lpszClassName = desc.className;
  // A second window of the same class finds it registered, which is fine, but the class keeps the
  // icon of the first registration.
  if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    ThrowSystemError("Cannot register the window class " + std::string(desc.className));
  }
}

}  // namespace

HINSTANCE ProgramInstance() { return GetModuleHandleA(nullptr); }

DWORD LastErrorOr(DWORD fallback) {
  const DWORD code = GetLastError();
  return code != 0 ? code : fallback;
}

void ThrowSystemError(const std::string& what) {
  throw Error(what + " (system error " + std::to_string(GetLastError()) + ")");
}

UniqueWindow CreateNativeWindow(const NativeWindowDesc& desc, MessageTarget* target) {
  RegisterClassOnce(desc);
  // The target gets its first messages before CreateWindowExA returns, so it must be ready for
  // them while its owner does not hold the handle yet.
  UniqueWindow window(CreateWindowExA(desc.exStyle, desc.className, desc.caption, desc.style, desc.x, desc.y,
                                      desc.width, desc.height, desc.parent, nullptr, ProgramInstance(), target));
  if (!window) {
    ThrowSystemError("Cannot create the window " + std::string(desc.className));
  }
  return window;
}

void DestroyNativeWindow(UniqueWindow& window) {
  if (!window) return;
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so the target must be
  // detached first.
  SetWindowLongPtrA(window.Get(), GWLP_USERDATA, 0);
  window.Reset();
}

}  // namespace pinewick::win32
