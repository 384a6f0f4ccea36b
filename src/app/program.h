#pragma once

#include <memory>

#include "app/uFrmOrvelCountdownClock.h"
#include "platform/platform.h"
#include "ui/application.h"

namespace pinewick {

// The program's start and end around the message loop, in steps a test can
// drive one by one.
class Program {
 public:
  explicit Program(platform::Platform& platform);
  ~Program();

  // The application's title, its hidden window, the main window and its
  // creation, then the first show (what the message loop does first).
  void Start();
  // After the loop: the main window is hidden if still visible, destroyed,
  // and its tray icon removed.
  void Finish();

  ui::Application& App() { return app_; }
  TfrmOrvelCountdownClock* MainWindow() { return window_.get(); }

 private:
  ui::Application app_;
  std::unique_ptr<TfrmOrvelCountdownClock> window_;
};

// Start, message loop, end.
int RunProgram(platform::Platform& platform);

}  // namespace pinewick
