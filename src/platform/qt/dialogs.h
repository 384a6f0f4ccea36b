#pragma once

#include <functional>

#include "platform/dialogs.h"

class QDialog;

namespace pinewick::qt {

// Modal dialogs of the toolkit, kept above an "always on top" widget. Their
// nested loops run the program's timers.
class QtDialogs final : public platform::Dialogs {
 public:
  void ShowMessage(const std::string& caption, const std::string& text, platform::BoxIcon icon) override;
  // The toolkit's font chooser with a colour button beside it.
  bool PickFont(Font& font) override;
  bool EditEvent(platform::EventDetails& event) override;

  // Called with each dialog once it is shown, from inside its loop; for tests.
  void OnShown(std::function<void(QDialog&)> hook) { onShown_ = std::move(hook); }

 private:
  int Run(QDialog& dialog);

  std::function<void(QDialog&)> onShown_;
};

}  // namespace pinewick::qt
