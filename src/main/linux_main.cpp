// The program's entry on Linux. The toolkit's own scaling is off: the
// widget's pictures are pixel art drawn at the screen's density by the
// program itself, so one of its pixels must be one of the screen's.

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <unistd.h>

#include "app/program.h"
#include "platform/qt/platform.h"

namespace {

int terminationPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  (void)!write(terminationPipe[1], &byte, 1);
}

// SIGTERM (log-out, shutdown, `kill`) closes the widget the way the window
// manager's close does, so the settings are saved.
void CloseOnTerminate(pinewick::qt::QtLayeredWindow& window, QObject* context) {
  if (pipe(terminationPipe) != 0) return;
  auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, context);
  QObject::connect(notifier, &QSocketNotifier::activated, context, [&window] {
    char byte = 0;
    (void)!read(terminationPipe[0], &byte, 1);
    if (QWidget* widget = window.Widget()) {
      widget->close();
    } else {
      QCoreApplication::exit(0);
    }
  });
  struct sigaction action {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  // X11 even under Wayland (through XWayland): only there may a window place
  // itself. A user's own choice stands.
  setenv("QT_QPA_PLATFORM", "xcb", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setApplicationName("Pinewick");
  QApplication::setDesktopFileName("pinewick");
  try {
    pinewick::qt::QtPlatform platform;
    CloseOnTerminate(platform.Window(), &application);
    return pinewick::RunProgram(platform.Table());
  } catch (const std::exception& error) {
    // Only a platform that cannot be made, or a main window whose menu lacks
    // an item it refers to, gets here: the program never ran.
    QMessageBox::critical(nullptr, "Pinewick", QString::fromUtf8(error.what()));
  }
  return 1;
}
