// The tray icon through the D-Bus protocol (StatusNotifierItem), as desktops
// without an XEmbed tray host it: on a private session bus with a stand-in
// watcher (sni_watcher.py), run by sni_session.sh.

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <cstdlib>

#include "platform/qt/tray_icon.h"
#include "qt/qt_application.h"

namespace pinewick::qt {
namespace {

using testing::PumpUntil;

struct TrayClicks : platform::TrayEvents {
  int left = 0, right = 0, middle = 0;
  void TrayLeftClick() override { ++left; }
  void TrayRightClick(platform::Point) override { ++right; }
  void TrayDoubleClick() override {}
  void TrayMiddleClick() override { ++middle; }
};

QString RegisteredItem() {
  QFile log(QString::fromLocal8Bit(std::getenv("PINEWICK_SNI_LOG")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll()).section('\n', 0, 0).trimmed();
}

// As the host does it: a call that does not wait for an answer, from another process.
void HostCalls(const QString& item, const char* method) {
  ASSERT_EQ(QProcess::execute("dbus-send", {"--session", "--type=method_call", "--dest=" + item, "/StatusNotifierItem",
                                            QString("org.kde.StatusNotifierItem.") + method, "int32:600",
                                            "int32:10"}),
            0);
}

TEST(QtStatusNotifierTest, TheItemRegistersAndTheHostsCallsReachTheProgram) {
  testing::TestApplication application;
  ASSERT_NE(std::getenv("PINEWICK_SNI_LOG"), nullptr) << "run through sni_session.sh";
  QtTrayIcon tray(PINEWICK_ICON);
  TrayClicks clicks;
  ASSERT_FALSE(tray.Add("Pinewick: 8 days to Christmas", &clicks));
  ASSERT_TRUE(PumpUntil([] { return !RegisteredItem().isEmpty(); }, 10000)) << "the item never registered";
  EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
  const QString item = RegisteredItem();

  HostCalls(item, "Activate");
  ASSERT_TRUE(PumpUntil([&] { return clicks.left == 1; }, 5000)) << "Activate did not arrive";
  HostCalls(item, "ContextMenu");
  ASSERT_TRUE(PumpUntil([&] { return clicks.right == 1; }, 5000)) << "ContextMenu did not arrive";
  HostCalls(item, "SecondaryActivate");
  ASSERT_TRUE(PumpUntil([&] { return clicks.middle == 1; }, 5000)) << "SecondaryActivate did not arrive";
  EXPECT_EQ(clicks.left, 1);
}

}  // namespace
}  // namespace pinewick::qt
