// A start of the program as far as the one running copy goes, in a process of
// its own: qt_instance_probe FOLDER [hold]. Exits 0 once it holds the claim
// (with "hold", only when its standard input closes, printing "claimed" first),
// 3 when another copy holds it and has been told, 2 on an error.

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <exception>
#include <unistd.h>

#include "platform/qt/single_instance.h"

namespace {

class Ignored : public pinewick::platform::InstanceEvents {
 public:
  void AnotherCopyStarted() override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  QCoreApplication application(argc, argv);
  try {
    pinewick::qt::QtSingleInstance instance(argv[1]);
    Ignored events;
    if (!instance.Claim(&events)) {
      instance.NotifyRunningCopy();
      return 3;
    }
    if (argc < 3 || std::strcmp(argv[2], "hold") != 0) return 0;
    std::printf("claimed\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}
