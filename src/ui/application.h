#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace pinewick::ui {

class Form;

// The application object: its title captions every message box, it keeps the
// main form, and it is where errors raised in handlers end up.
class Application {
 public:
  explicit Application(platform::Platform& platform) : platform_(platform) {}
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  platform::Platform& Platform() { return platform_; }

  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }

  // Hides the application's own top-level window so it shows no task-bar button.
  void HideApplicationWindow() { platform_.appWindow.Hide(); }

  Form* MainForm() const { return mainForm_; }
  void SetMainForm(Form* form) { mainForm_ = form; }

  // The program's message box: modal, captioned with the title, one "OK".
  void ShowMessage(const std::string& text);
  // The system's text for an error code, as the message box shows it.
  // The system's text for a failed call, trimmed, in the plain box.
  void ShowFailure(const platform::Failure& failure);

  // The standard error box: stop icon, the error's text.
  void ShowException(const std::exception& error);

  // Runs one event handler. An error raised inside ends the handler and is
  // shown in the standard error box; the program goes on.
  template <typename Handler>
  void Guard(Handler&& handler) noexcept {
    try {
      std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
      ReportSafely(error);
    } catch (...) {
      ReportUnknownSafely();
    }
  }

  void Terminate();
  bool Terminated() const { return terminated_; }

 private:
  void ReportSafely(const std::exception& error) noexcept;
  void ReportUnknownSafely() noexcept;

  platform::Platform& platform_;
  std::string title_;
  Form* mainForm_ = nullptr;
  bool terminated_ = false;
};

// Trailing blanks, control characters and full stops removed; at most 256 characters.
std::string TrimSystemMessage(std::string text);
// A full stop appended when the text's last character sorts after ".".
std::string WithFullStop(std::string text);
// Several reports as one box's text: one line each, each a sentence.
std::string JoinReports(const std::vector<std::string>& texts);
// The first letter of every line in upper case, so that texts made for logs
// ("cannot open ...") read as sentences in a box.
std::string AsSentences(std::string text);

}  // namespace pinewick::ui
