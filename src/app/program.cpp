#include "app/program.h"

namespace pinewick {

namespace {
constexpr const char* kApplicationTitle = "Pinewick";
}

Program::Program(platform::Platform& platform) : app_(platform) {}

Program::~Program() { Finish(); }

bool Program::Start() {
  // Before anything else: a second copy must not read, write or show a thing.
  if (!app_.Platform().instance.Claim(this)) {
    app_.Platform().instance.NotifyRunningCopy();
    return false;
  }
  app_.SetTitle(kApplicationTitle);
  app_.HideApplicationWindow();
  window_ = std::make_unique<TfrmOrvelCountdownClock>(app_);
  window_->Show();
  return true;
}

void Program::Finish() { window_.reset(); }

void Program::AnotherCopyStarted() {
  app_.Guard([this] {
    // Before the window exists (a box during its creation) or once the
    // program is ending, there is nothing to bring forward.
    if (window_ && !app_.Terminated()) window_->ComeIntoView();
  });
}

int RunProgram(platform::Platform& platform) {
  Program program(platform);
  if (!program.Start()) return 0;
  if (!program.App().Terminated()) platform.loop.Run();
  program.Finish();
  return 0;
}

}  // namespace pinewick
