#include "ui/form.h"

#include "ui/popup_menu.h"

namespace pinewick::ui {

Form::Form(Application& app, platform::WindowDesc desc) : app_(app) {
  Window().Create(desc, this);
  if (app_.MainForm() == nullptr) app_.SetMainForm(this);
}

Form::~Form() {
  // The handlers belong to the derived window, which is gone by now: its own
  // destructor (or the application) has to call Destroy() first.
  if (!destroyed_) Window().Destroy();
  // A window whose construction failed never reached Destroy(); the
  // application must not keep it as its main form.
  if (app_.MainForm() == this) app_.SetMainForm(nullptr);
}

void Form::RunHandler(const std::function<void()>& handler) {
  if (handler) app_.Guard(handler);
}

void Form::Create() { RunHandler(OnCreate); }

void Form::SetVisible(bool visible) {
  if (visible == visible_ || destroyed_) return;
  visible_ = visible;
  if (visible) {
    // The whole show sequence runs before the window reaches the screen; a
    // failing step is reported and the rest still runs.
    for (const Hooks& hooks : hooks_) RunHandler(hooks.beforeShow);
    RunHandler(OnShow);
    Window().SetVisible(true);
  } else {
    RunHandler(OnHide);
    Window().SetVisible(false);
  }
}

void Form::Close() {
  if (destroyed_) return;
  bool canClose = true;
  for (const Hooks& hooks : hooks_) {
    if (!hooks.closeQuery) continue;
    app_.Guard([&] { canClose = hooks.closeQuery() && canClose; });
  }
  if (!canClose) return;
  CloseAction action = app_.MainForm() == this ? CloseAction::kFree : CloseAction::kHide;
  if (OnClose) app_.Guard([&] { OnClose(action); });
  if (action == CloseAction::kNone) return;
  if (app_.MainForm() == this) {
    app_.Terminate();
  } else if (action == CloseAction::kHide) {
    Hide();
  }
}

void Form::Destroy() {
  if (destroyed_) return;
  Hide();
  destroyed_ = true;
  for (const Hooks& hooks : hooks_) RunHandler(hooks.beforeDestroy);
  RunHandler(OnDestroy);
  hooks_.clear();
  Window().Destroy();
  if (app_.MainForm() == this) app_.SetMainForm(nullptr);
}

void Form::SetHint(std::string hint) {
  hint_ = std::move(hint);
  Window().SetHint(hint_);
}

void Form::WindowActivated() { RunHandler(OnActivate); }

void Form::WindowMouseMoved() { RunHandler(OnMouseMove); }

void Form::WindowDpiChanged(int pixelsPerInch, const platform::Rect& suggested) {
  if (OnDpiChanged) RunHandler([&] { OnDpiChanged(pixelsPerInch, suggested); });
}

void Form::WindowContextMenu(platform::Point screen) {
  if (popupMenu_ != nullptr) popupMenu_->Popup(screen);
}

}  // namespace pinewick::ui
