#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"

namespace pinewick::testing {

struct ShownMessageBox {
  std::string caption;
  std::string text;
  platform::BoxIcon icon = platform::BoxIcon::kNone;
};

// Modal boxes. A message box is recorded, then the WhileOpen hook runs
// inside it, standing for its nested loop (a test advances virtual time
// there to let ticks go on); the box closes when the hook returns. The font
// dialog answers at once from its script and runs no hook.
class TestDialogs : public platform::Dialogs {
 public:
  // --- platform::Dialogs
  void ShowMessage(const std::string& caption, const std::string& text, platform::BoxIcon icon) override;
  // Records the font handed in; the next scripted answer decides, and
  // without one the dialog is cancelled.
  bool PickFont(Font& font) override;
  // Records the details handed in; the next scripted answer decides.
  bool EditEvent(platform::EventDetails& event) override;

  // --- scripting
  // Runs inside every message box, nested ones included (see Depth()).
  void WhileOpen(std::function<void()> hook) { whileOpen_ = std::move(hook); }
  void AcceptFontNext(Font font) { fontAnswers_.push_back(std::move(font)); }
  void CancelFontNext() { fontAnswers_.push_back(std::nullopt); }
  // The next EditEvent ends with OK and these details, or with Cancel;
  // without an answer it is cancelled.
  void AcceptEventNext(platform::EventDetails event) { eventAnswers_.push_back(std::move(event)); }
  void CancelEventNext() { eventAnswers_.push_back(std::nullopt); }

  // --- inspection
  const std::vector<ShownMessageBox>& Boxes() const { return boxes_; }
  // Message boxes open right now, and the most ever open at once.
  int Depth() const { return depth_; }
  int MaxDepth() const { return maxDepth_; }
  // The font each PickFont call was given, in order.
  const std::vector<Font>& FontDialogs() const { return fontDialogs_; }
  // The details each EditEvent call was given, in order.
  const std::vector<platform::EventDetails>& EventDialogs() const { return eventDialogs_; }

 private:
  std::vector<ShownMessageBox> boxes_;
  std::function<void()> whileOpen_;
  int depth_ = 0;
  int maxDepth_ = 0;
  std::deque<std::optional<Font>> fontAnswers_;
  std::vector<Font> fontDialogs_;
  std::deque<std::optional<platform::EventDetails>> eventAnswers_;
  std::vector<platform::EventDetails> eventDialogs_;
};

}  // namespace pinewick::testing
