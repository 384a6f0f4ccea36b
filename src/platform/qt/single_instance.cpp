#include "platform/qt/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "base/error.h"
#include "platform/qt/failure.h"

namespace pinewick::qt {

namespace {

constexpr const char* kLockName = "/pinewick.lock";
constexpr const char* kSocketName = "/pinewick.socket";
// The running copy listens just after its claim; a start in between tries
// again for a moment rather than leave the user with nothing.
constexpr int kConnectAttempts = 20;
constexpr int kConnectWaitMs = 50;

[[noreturn]] void ThrowErrno(int code, const std::string& what) { throw Error(ErrnoFailure(code, what).text); }

// A folder under /tmp may have been made by someone else to catch the
// socket: it must be this user's and no one else's.
void MakePrivateFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    ThrowErrno(errno, "Cannot make the folder \"" + folder + "\"");
  }
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) ThrowErrno(errno, "Cannot read the folder \"" + folder + "\"");
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    ThrowErrno(EACCES, "The folder \"" + folder + "\" is not this user's alone");
  }
}

}  // namespace

std::string RuntimeFolderFor(const char* xdgRuntimeDir, unsigned uid) {
  if (xdgRuntimeDir != nullptr && xdgRuntimeDir[0] == '/') return xdgRuntimeDir;
  return "/tmp/pinewick-" + std::to_string(uid);
}

QtSingleInstance::QtSingleInstance() : QtSingleInstance(RuntimeFolderFor(std::getenv("XDG_RUNTIME_DIR"), ::getuid())) {}

QtSingleInstance::QtSingleInstance(std::string folder) : folder_(std::move(folder)) {}

QtSingleInstance::~QtSingleInstance() {
  // The socket goes before the lock, so a start that takes the lock finds no old socket to connect to.
  server_.reset();
  if (lock_ >= 0) ::close(lock_);
}

bool QtSingleInstance::Claim(platform::InstanceEvents* events) {
  if (lock_ >= 0) {
    events_ = events;
    return true;
  }
  MakePrivateFolder(folder_);
  const std::string lockPath = folder_ + kLockName;
  const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) ThrowErrno(errno, "Cannot tell whether Pinewick runs already (\"" + lockPath + "\")");
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    ::close(lock);
    if (error == EWOULDBLOCK) return false;
    ThrowErrno(error, "Cannot tell whether Pinewick runs already (\"" + lockPath + "\")");
  }
  // A socket left by a copy that died is this copy's to replace: the lock says no one listens.
  const QString socketPath = QString::fromStdString(folder_ + kSocketName);
  QLocalServer::removeServer(socketPath);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(socketPath)) {
    ::close(lock);
    throw Error("Cannot listen for later starts of Pinewick: " + server->errorString().toStdString());
  }
  QLocalServer* const listening = server.get();
  QObject::connect(listening, &QLocalServer::newConnection, listening, [this, listening] {
    while (QLocalSocket* connection = listening->nextPendingConnection()) {
      // Whatever it sent, a connection is a later start; it needs no answer.
      QObject::connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
      connection->disconnectFromServer();
      if (events_ != nullptr) events_->AnotherCopyStarted();
    }
  });
  server_ = std::move(server);
  lock_ = lock;
  events_ = events;
  return true;
}

void QtSingleInstance::NotifyRunningCopy() {
  const QString socketPath = QString::fromStdString(folder_ + kSocketName);
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kConnectWaitMs));
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (socket.waitForConnected(kConnectWaitMs * 4)) {
      socket.write("show\n", 5);
      socket.waitForBytesWritten(kConnectWaitMs * 4);
      socket.disconnectFromServer();
      return;
    }
  }
}

}  // namespace pinewick::qt
