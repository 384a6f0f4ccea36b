#include "app/scaled_pictures.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "countdown/countdown_text.h"
#include "countdown/due_moment.h"
#include "countdown/time_conventions.h"

namespace pinewick {

void TfrmOrvelCountdownClock::OnDrawWidget() {
  AdvanceStars();
  if (!Visible()) return;
  platform::Platform& os = Os();
  const TDateTime now = os.clock.Now();
  sCountdownText = BuildCountdownText(dDueDate, now, ReadTimeConventions(&os.locale));
  if (EventPassed()) {
    sCountdownText = kEventPassedText;
  } else if (const ui::MenuItem* item = CheckedDueDateItem(); item != nullptr && Greeting()) {
    if (const std::optional<DueTarget> target = DueTargetOf(*item)) {
      if (const auto greeting = DueDayGreeting(*target)) sCountdownText = *greeting;
    }
  }
  WidgetScene scene;
  // With no skin held (its file failed to decode) the caption stands alone.
  scene.skin = bmpSkin.get();
  scene.star = &bmpStar;
  scene.picturesVersion = picturesVersion_;
  scene.caption = sCountdownText;
  scene.font = Font();
  scene.font.pixelsPerInch = picturesPixelsPerInch_;
  scene.shadow = DisplayShadow1->Checked();
  scene.showCaption = ShowDays1->Checked();
  scene.showStars = ShowRandomStars1->Checked();
  // Places are drawn at 100%, so a star sits on the same spot of the
  // picture at every size.
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    scaledStars_[i] = Stars[i];
    scaledStars_[i].X = ScaledPixel(Stars[i].X, picturesPixelsPerInch_);
    scaledStars_[i].Y = ScaledPixel(Stars[i].Y, picturesPixelsPerInch_);
  }
  scene.stars = &scaledStars_;
  const ComposedPicture composed = composer_.Compose(os.text, scene);

  // A caption of another width (a digit less, another font) would slide the
  // skin sideways; the window moves by the change instead.
  const platform::Rect bounds = Bounds();
  const Surface& picture = *composed.picture;
  int left = bounds.left + (presentedSkinX_ ? *presentedSkinX_ - composed.layout.skinX : 0);
  int top = bounds.top;
  if (keepCentre_) {
    left = keepCentre_->x - picture.Width() / 2;
    top = keepCentre_->y - picture.Height() / 2;
    keepCentre_.reset();
  }
  // The system may have resized the window (a maximize from the task manager).
  const bool sized = bounds.right - bounds.left == picture.Width() && bounds.bottom - bounds.top == picture.Height();
  platform::Outcome failure;
  if (composed.whole || !presentedSkinX_ || left != bounds.left || top != bounds.top || !sized) {
    failure = Window().Present(picture, {left, top});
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
  const bool dueMoment = FollowDueDay();
  OnDrawWidget();
  if (dueMoment) {
    // The due moment's sound is the minute's one: an hourly chime at the
    // same midnight would play it twice.
    wLastMinute = MinuteOfHour(Os().clock.Now());
    PlaySound();
  } else {
    CheckChime();
  }
}

void TfrmOrvelCountdownClock::DisplayShadow1Click(ui::MenuItem&) { OnDrawWidget(); }

}  // namespace pinewick
