/*
 * Turns failures and exceptions into message box text and shows it through the platform's dialogs.
 * Failure text is trimmed at its end, while exception text gains a full stop and capitals. Guard's
 * catch branches end in the noexcept reporters here, which swallow whatever showing the box
 * throws.
 */
#include "ui/application.h"

namespace pinewick::ui {

namespace {
constexpr std::size_t kSystemMessageLimit = 256;
}

std::string TrimSystemMessage(std::string text) {
  if (text.size() > kSystemMessageLimit) text.resize(kSystemMessageLimit);
  while (!text.empty()) {
    const auto last = static_cast<unsigned char>(text.back());
    // Unsigned, so bytes from 0x80 up end the loop as text; "Access denied.\r\n" loses its last
    // three characters.
    if (last >= '!' && last != '.') break;
    text.pop_back();
  }
  return text;
}

std::string WithFullStop(std::string text) {
  // Characters compare as unsigned bytes, so letters of any script qualify.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

std::string JoinReports(const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) {
    // Leading empty texts add no line; a later one leaves a blank line.
    if (!joined.empty()) joined += '\n';
    joined += WithFullStop(text);
  }
  return joined;
}

std::string AsSentences(std::string text) {
  bool lineStart = true;
  for (char& c : text) {
    // Only ASCII letters change, and a line starting with a blank keeps its case.
    if (lineStart && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    lineStart = c == '\n';
  }
  return text;
}

void Application::ShowMessage(const std::string& text) {
  platform_.dialogs.ShowMessage(title_, text, platform::BoxIcon::kNone);
}

void Application::ShowFailure(const platform::Failure& failure) { ShowMessage(TrimSystemMessage(failure.text)); }

void Application::ShowException(const std::exception& error) {
  platform_.dialogs.ShowMessage(title_, AsSentences(WithFullStop(error.what())), platform::BoxIcon::kStop);
}

void Application::Terminate() {
  terminated_ = true;
  platform_.loop.Quit();
}

void Application::ReportSafely(const std::exception& error) noexcept {
  try {
    ShowException(error);
  } catch (...) {
    // A box that cannot be shown must not take the program down with it.
  }
}

void Application::ReportUnknownSafely() noexcept {
  try {
    // What was thrown is no std::exception, so there is no what() to show.
    platform_.dialogs.ShowMessage(title_, "Unknown error.", platform::BoxIcon::kStop);
  } catch (...) {
  }
}

}  // namespace pinewick::ui
