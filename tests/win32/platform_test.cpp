/*
 * Checks that the table a Win32Platform hands out refers to the very objects the platform owns,
 * and that its program folder can serve as a path prefix.
 */
#include "platform/win32/platform.h"

#include <gtest/gtest.h>

namespace pinewick::win32 {
namespace {

TEST(Win32Platform, TableHandsOutTheOwnedServices) {
  Win32Platform platform;
  platform::Platform& table = platform.Table();
  // Compared as interface pointers, since a base part may lie at another address than the whole
  // object.
  EXPECT_EQ(&table.window, static_cast<platform::LayeredWindow*>(&platform.Window()));
  EXPECT_EQ(&table.appWindow, static_cast<platform::ApplicationWindow*>(&platform.AppWindow()));
  EXPECT_EQ(&table.tray, static_cast<platform::TrayIcon*>(&platform.Tray()));
  EXPECT_EQ(&table.instance, static_cast<platform::SingleInstance*>(&platform.Instance()));

  // The widget's window starts out owned by the hidden application window.
  table.window.Create({"Pinewick", {10, 10, 60, 60}, 32, 32}, nullptr);
  EXPECT_EQ(GetWindow(platform.Window().Handle(), GW_OWNER), platform.AppWindow().Handle());
  EXPECT_FALSE(IsWindowVisible(platform.AppWindow().Handle()));
  table.window.Destroy();
}

TEST(Win32Platform, ProgramFolderEndsWithItsSeparator) {
  Win32Platform platform;
  const std::string folder = platform.Table().files.ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '\\');
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(platform.Table().files.ExecutablePath().rfind(folder, 0), 0u);
}

}  // namespace
}  // namespace pinewick::win32
