/*
 * Plays modal dialogs from memory: each call first records what it was handed, then a message box
 * runs the hook, while the two editors take one scripted answer from the front of their queue.
 */
#include "support/dialogs.h"

#include <algorithm>

namespace pinewick::testing {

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
  // Taken before the hook runs; a box opened inside the hook makes the depth 2 and updates the
  // peak itself.
  maxDepth_ = std::max(maxDepth_, depth_);
  if (whileOpen_) {
    const auto hook = whileOpen_;  // the hook may replace itself
    hook();
  }
}

bool TestDialogs::PickFont(Font& font) {
  fontDialogs_.push_back(font);
  if (fontAnswers_.empty()) return false;
  // An empty optional is a scripted Cancel: it uses up its turn and leaves `font` untouched.
  const std::optional<Font> answer = std::move(fontAnswers_.front());
  fontAnswers_.pop_front();
  if (!answer) return false;
  font = *answer;
  return true;
}

bool TestDialogs::EditEvent(platform::EventDetails& event) {
  eventDialogs_.push_back(event);
  if (eventAnswers_.empty()) return false;
  const std::optional<platform::EventDetails> answer = std::move(eventAnswers_.front());
  eventAnswers_.pop_front();
  if (!answer) return false;
  event = *answer;
  return true;
}

}  // namespace pinewick::testing
