#pragma once

#include <memory>

#include "app/uFrmOrvelCountdownClock.h"
#include "platform/platform.h"
#include "ui/application.h"

namespace pinewick {

// The program's start and end around the message loop, in steps a test can
// drive one by one.
class Program : private platform::InstanceEvents {
 public:
  explicit Program(platform::Platform& platform);
  ~Program() override;

  // The claim on the one running copy first. Without it the running copy is
  // asked into view and false comes back, nothing else done. With it: the
  // application's title, its hidden window, the main window and its
  // creation, then the first show (what the message loop does first).
  bool Start();
  // After the loop: the main window is hidden if still visible, destroyed,
  // and its tray icon removed.
  void Finish();

  ui::Application& App() { return app_; }
  TfrmOrvelCountdownClock* MainWindow() { return window_.get(); }

 private:
  void AnotherCopyStarted() override;

  ui::Application app_;
  std::unique_ptr<TfrmOrvelCountdownClock> window_;
};

// Start, message loop, end; a copy that finds another running ends at once.
int RunProgram(platform::Platform& platform);

}  // namespace pinewick
