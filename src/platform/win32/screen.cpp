/*
 * Reports the primary screen's size and density and lists the monitors. For the list, Monitors
 * sets a fallback density, then EnumDisplayMonitors calls CollectMonitor for each monitor, which
 * fills the shared Collected record and puts the primary one first.
 */
#include "platform/win32/screen.h"

#include <windows.h>

#include "platform/win32/handles.h"

namespace pinewick::win32 {

int Win32Screen::Width() { return GetSystemMetrics(SM_CXSCREEN); }

int Win32Screen::Height() { return GetSystemMetrics(SM_CYSCREEN); }

int Win32Screen::PixelsPerInch() {
  const WindowDc screen(nullptr);
  // Zero means no device context could be had; Monitors then keeps its default of 96.
  return screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
}

namespace {

platform::Rect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// GetDpiForMonitor (shcore, Windows 8.1 on), looked up so that older systems still start.
using DpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// The lookup runs once and a null result is remembered too. The library is not unloaded, so the
// pointer stays good.
DpiForMonitor LookUpDpiForMonitor() {
  static const DpiForMonitor function = [] {
    const HMODULE shcore = LoadLibraryA("shcore.dll");
    return shcore ? reinterpret_cast<DpiForMonitor>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  return function;
}

struct Collected {
  std::vector<platform::Monitor> monitors;
  int fallbackDpi = 96;
};

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  // The enumeration finishes before EnumDisplayMonitors returns, so this local of Monitors is
  // still alive.
  auto& collected = *reinterpret_cast<Collected*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  // TRUE carries on with the next monitor; FALSE would end the enumeration.
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  platform::Monitor m{RectOf(info.rcMonitor), RectOf(info.rcWork), collected.fallbackDpi};
  UINT x = 0, y = 0;
  if (const DpiForMonitor dpiFor = LookUpDpiForMonitor(); dpiFor && SUCCEEDED(dpiFor(monitor, kEffectiveDpi, &x, &y))) {
    // The vertical value, to match LOGPIXELSY in the fallback.
    m.pixelsPerInch = static_cast<int>(y);
  }
  if (info.dwFlags & MONITORINFOF_PRIMARY) {
    collected.monitors.insert(collected.monitors.begin(), m);
  } else {
    collected.monitors.push_back(m);
  }
  return TRUE;
}

}  // namespace

std::vector<platform::Monitor> Win32Screen::Monitors() {
  Collected collected;
  const int dpi = PixelsPerInch();
  if (dpi > 0) collected.fallbackDpi = dpi;
  EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&collected));
  // The interface promises one at least; the primary screen stands in.
  if (collected.monitors.empty()) {
    const platform::Rect all{0, 0, Width(), Height()};
    collected.monitors.push_back({all, all, collected.fallbackDpi});
  }
  return collected.monitors;
}

}  // namespace pinewick::win32
