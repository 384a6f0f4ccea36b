#pragma once

// Owners for every OS handle the Win32 backend holds, so that nothing leaks
// on any path. One template; each kind of handle names its null value and how
// it is released.

#include <windows.h>

#include <utility>

namespace pinewick::win32 {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;

  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Traits::Null(); }

  Handle Release() { return std::exchange(handle_, Traits::Null()); }
  void Reset(Handle handle = Traits::Null()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::Null()) Traits::Free(old);
  }

 private:
  Handle handle_ = Traits::Null();
};

// GDI objects are counted as they are made and freed (see gdi_objects.h),
// since Wine's GetGuiResources does not count them.
void NoteGdiObjectCreated();
void NoteGdiObjectDeleted();

// Takes a freshly made GDI handle (a null one is not counted) and keeps the
// count until it is freed.
template <typename Traits, typename T = typename Traits::Handle>
class CountedGdiHandle {
 public:
  CountedGdiHandle() = default;
  explicit CountedGdiHandle(T handle) : owner_(handle) {
    if (handle) NoteGdiObjectCreated();
  }
  T Get() const { return static_cast<T>(owner_.Get()); }
  explicit operator bool() const { return static_cast<bool>(owner_); }

 private:
  struct Counted : Traits {
    static void Free(typename Traits::Handle h) {
      Traits::Free(h);
      NoteGdiObjectDeleted();
    }
  };
  UniqueHandle<Counted> owner_;
};

struct GdiObjectTraits {
  using Handle = HGDIOBJ;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { DeleteObject(h); }
};

// A memory device context from CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { DeleteDC(h); }
};

using Bitmap = CountedGdiHandle<GdiObjectTraits, HBITMAP>;
using FontHandle = CountedGdiHandle<GdiObjectTraits, HFONT>;
using MemoryDc = CountedGdiHandle<MemoryDcTraits>;

// A window's device context from GetDC; released, never deleted.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;
  ~SelectedObject() {
    if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

struct RegKeyTraits {
  using Handle = HKEY;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { RegCloseKey(h); }
};
using UniqueRegKey = UniqueHandle<RegKeyTraits>;

struct MenuTraits {
  using Handle = HMENU;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { DestroyMenu(h); }  // submenus go with their parent
};
using UniqueMenu = UniqueHandle<MenuTraits>;

struct IconTraits {
  using Handle = HICON;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { DestroyIcon(h); }
};
using UniqueIcon = UniqueHandle<IconTraits>;

struct WindowTraits {
  using Handle = HWND;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { DestroyWindow(h); }
};
using UniqueWindow = UniqueHandle<WindowTraits>;

// Kernel objects made by name (mutexes): failure is null.
struct KernelObjectTraits {
  using Handle = HANDLE;
  static Handle Null() { return nullptr; }
  static void Free(Handle h) { CloseHandle(h); }
};
using UniqueKernelObject = UniqueHandle<KernelObjectTraits>;

// File handles from CreateFile: failure is INVALID_HANDLE_VALUE, not null.
struct FileTraits {
  using Handle = HANDLE;
  static Handle Null() { return INVALID_HANDLE_VALUE; }
  static void Free(Handle h) { CloseHandle(h); }
};
using UniqueFile = UniqueHandle<FileTraits>;

struct FindTraits {
  using Handle = HANDLE;
  static Handle Null() { return INVALID_HANDLE_VALUE; }
  static void Free(Handle h) { FindClose(h); }
};
using UniqueFind = UniqueHandle<FindTraits>;

}  // namespace pinewick::win32
