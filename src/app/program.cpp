#include "app/program.h"

namespace pinewick {

namespace {
constexpr const char* kApplicationTitle = "Pinewick";
}

Program::Program(platform::Platform& platform) : app_(platform) {}

Program::~Program() { Finish(); }

void Program::Start() {
  app_.SetTitle(kApplicationTitle);
  app_.HideApplicationWindow();
  window_ = std::make_unique<TfrmOrvelCountdownClock>(app_);
  window_->Show();
}

void Program::Finish() { window_.reset(); }

int RunProgram(platform::Platform& platform) {
  Program program(platform);
  program.Start();
  if (!program.App().Terminated()) platform.loop.Run();
  program.Finish();
  return 0;
}

}  // namespace pinewick
