#include "app/uFrmOrvelCountdownClock.h"
#include "countdown/countdown_text.h"
#include "countdown/time_conventions.h"

namespace pinewick {

void TfrmOrvelCountdownClock::OnDrawWidget() {
  AdvanceStars();
  if (!Visible()) return;
  platform::Platform& os = Os();
  sCountdownText = BuildCountdownText(dDueDate, os.clock.Now(), ReadTimeConventions(&os.locale));
  WidgetScene scene;
  // With no skin held (its file failed to decode) the caption stands alone.
  scene.skin = bmpSkin.get();
  scene.star = &bmpStar;
  scene.picturesVersion = picturesVersion_;
  scene.caption = sCountdownText;
  scene.font = Font();
  scene.shadow = DisplayShadow1->Checked();
  scene.showCaption = ShowDays1->Checked();
  scene.showStars = ShowRandomStars1->Checked();
  scene.stars = &Stars;
  const ComposedPicture composed = composer_.Compose(os.text, scene);

  // A caption of another width (a digit less, another font) would slide the
  // skin sideways; the window moves by the change instead.
  const platform::Rect bounds = Bounds();
  const int left = bounds.left + (presentedSkinX_ ? *presentedSkinX_ - composed.layout.skinX : 0);
  const Surface& picture = *composed.picture;
  // The system may have resized the window (a maximize from the task manager).
  const bool sized = bounds.right - bounds.left == picture.Width() && bounds.bottom - bounds.top == picture.Height();
  platform::Outcome failure;
  if (composed.whole || !presentedSkinX_ || left != bounds.left || !sized) {
    failure = Window().Present(picture, {left, bounds.top});
  } else if (!composed.changed.empty()) {
    failure = Window().PresentChanged(picture, composed.changed);
  }
  if (!failure) {
    presentedSkinX_ = composed.layout.skinX;
  } else {
    // What the window shows is unknown now: the next redraw sends it all.
    composer_.Forget();
  }
  // Redraws go on inside the box's nested loop; they present, but one open
  // report is enough.
  if (failure && !presentationFailureOpen_) {
    presentationFailureOpen_ = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{presentationFailureOpen_};
    App().ShowFailure(*failure);
  }
}

void TfrmOrvelCountdownClock::tmrRefreshTimer() {
  OnDrawWidget();
  CheckChime();
}

void TfrmOrvelCountdownClock::DisplayShadow1Click(ui::MenuItem&) { OnDrawWidget(); }

}  // namespace pinewick
