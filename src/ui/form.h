#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "ui/application.h"

namespace pinewick::ui {

class PopupMenu;

enum class CloseAction { kNone, kHide, kFree, kMinimize };

// A top-level window with the lifecycle the program relies on: create, the
// show sequence, hide, close query, close, destroy, in that framework's order.
class Form : public platform::WindowEvents {
 public:
  Form(Application& app, platform::WindowDesc desc);
  ~Form() override;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Application& App() { return app_; }
  platform::LayeredWindow& Window() { return app_.Platform().window; }

  // Designed event handlers, set by the derived window.
  std::function<void()> OnCreate;
  std::function<void()> OnShow;
  std::function<void()> OnActivate;
  std::function<void()> OnHide;
  std::function<void(CloseAction&)> OnClose;
  std::function<void()> OnDestroy;
  std::function<void()> OnMouseMove;
  std::function<void(int pixelsPerInch, const platform::Rect& suggested)> OnDpiChanged;
  std::function<void()> OnDisplaysChanged;
  std::function<void()> OnMovedByUser;

  // Hooks a component (the settings storage) puts in front of the show
  // handler, the close query and the destroy handler.
  struct Hooks {
    std::function<void()> beforeShow;
    std::function<bool()> closeQuery;  // false keeps the window open
    std::function<void()> beforeDestroy;
  };
  void AddHooks(Hooks hooks) { hooks_.push_back(std::move(hooks)); }

  // Runs OnCreate (guarded); the derived window calls it once its components exist.
  void Create();

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // The close sequence: close query, OnClose, then the main form ends the program.
  void Close();
  // Program end: a visible window is hidden first, then the destroy hooks and
  // OnDestroy run. Idempotent; the derived window's destructor must call it.
  void Destroy();

  const pinewick::Font& Font() const { return font_; }
  void SetFont(pinewick::Font font) { font_ = std::move(font); }

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);

  void SetPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }

  platform::Rect Bounds() { return Window().Bounds(); }

  // platform::WindowEvents
  void WindowActivated() override;
  void WindowMouseMoved() override;
  void WindowContextMenu(platform::Point screen) override;
  void WindowCloseRequested() override { Close(); }
  void WindowDpiChanged(int pixelsPerInch, const platform::Rect& suggested) override;
  void WindowDisplaysChanged() override { RunHandler(OnDisplaysChanged); }
  void WindowMovedByUser() override { RunHandler(OnMovedByUser); }

 private:
  void RunHandler(const std::function<void()>& handler);

  Application& app_;
  pinewick::Font font_;
  std::string hint_;
  std::vector<Hooks> hooks_;
  PopupMenu* popupMenu_ = nullptr;
  bool visible_ = false;
  bool destroyed_ = false;
};

}  // namespace pinewick::ui
