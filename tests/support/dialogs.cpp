#include "support/dialogs.h"

#include <algorithm>
#include <cstdio>

namespace pinewick::testing {

TestDialogs::TestDialogs()
    : systemTexts_{
          {0, "The operation completed successfully.\r\n"},
          {5, "Access is denied.\r\n"},
          {8, "Not enough memory resources are available to process this command.\r\n"},
          {87, "The parameter is incorrect.\r\n"},
          {1400, "Invalid window handle.\r\n"},
      } {}

void TestDialogs::ShowMessage(const std::string& caption, const std::string& text, platform::BoxIcon icon) {
  boxes_.push_back({caption, text, icon});
  // The depth must come down again even when the hook throws.
  struct Nesting {
    int& depth;
    explicit Nesting(int& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
  } nesting(depth_);
  maxDepth_ = std::max(maxDepth_, depth_);
  if (whileOpen_) {
    const auto hook = whileOpen_;  // the hook may replace itself
    hook();
  }
}

bool TestDialogs::PickFont(Font& font) {
  fontDialogs_.push_back(font);
  if (fontAnswers_.empty()) return false;
  const std::optional<Font> answer = std::move(fontAnswers_.front());
  fontAnswers_.pop_front();
  if (!answer) return false;
  font = *answer;
  return true;
}

std::string TestDialogs::SystemErrorText(std::uint32_t code) {
  if (const auto it = systemTexts_.find(code); it != systemTexts_.end()) return it->second;
  char text[48];
  std::snprintf(text, sizeof text, "Unknown error 0x%X.\r\n", static_cast<unsigned>(code));
  return text;
}

}  // namespace pinewick::testing
