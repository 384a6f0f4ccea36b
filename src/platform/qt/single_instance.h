#pragma once

#include <memory>
#include <string>

#include "platform/single_instance.h"

class QLocalServer;

namespace pinewick::qt {

// One running copy per user. The claim is an exclusive lock (flock) on
// "pinewick.lock" in the user's runtime folder, so it ends with the process
// however it ends; the holder listens on the local socket "pinewick.socket"
// beside it, and a later start connects and says so. Needs the
// QCoreApplication while it lives; the holder hears through its event loop.
class QtSingleInstance final : public platform::SingleInstance {
 public:
  // $XDG_RUNTIME_DIR, else a folder of this user's own under /tmp.
  QtSingleInstance();
  // Copies given the same folder exclude each other; for tests.
  explicit QtSingleInstance(std::string folder);
  ~QtSingleInstance() override;
  QtSingleInstance(const QtSingleInstance&) = delete;
  QtSingleInstance& operator=(const QtSingleInstance&) = delete;

  bool Claim(platform::InstanceEvents* events) override;
  void NotifyRunningCopy() override;

  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  int lock_ = -1;
  std::unique_ptr<QLocalServer> server_;
  platform::InstanceEvents* events_ = nullptr;
};

// The runtime folder for `uid`: `xdgRuntimeDir` when absolute, else
// "/tmp/pinewick-<uid>".
std::string RuntimeFolderFor(const char* xdgRuntimeDir, unsigned uid);

}  // namespace pinewick::qt
