/*
 * Fits the widget to the display's density and to the size chosen in the menu, and brings it back
 * into reach when displays change. Size clicks and density changes note a centre in keepCentre_,
 * reload the pictures through ApplyScale and redraw. Display changes end in KeepFindable, which
 * holds the user's own place in userPlace_ while the widget is away from it.
 */
#include "app/findable.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "app/scaled_pictures.h"
#include "base/error.h"

namespace pinewick {

namespace {

platform::Point CentreOf(const platform::Rect& r) { return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2}; }

}  // namespace

int TfrmOrvelCountdownClock::WidgetPixelsPerInch() {
  const int display = Window().PixelsPerInch();
  // A display density of 0 or less falls back to the base. A density of 144 at 150 percent gives
  // 216; fractions are cut off.
  return (display > 0 ? display : kBasePixelsPerInch) * sizePercent_ / 100;
}

void TfrmOrvelCountdownClock::ApplyScale() {
  const int pixelsPerInch = WidgetPixelsPerInch();
  if (pixelsPerInch == picturesPixelsPerInch_) return;
  // Steps due so far ran at the old density; places are kept at 100%, so the
  // stars stay where they were on the picture.
  AdvanceStars();
  // Set before loading, so a failed load is not tried again by the next call at the same density.
  // Each load has its own try: a skin that fails does not keep the star from loading.
  picturesPixelsPerInch_ = pixelsPerInch;
  std::vector<std::string> problems;
  try {
    LoadSkinReportingOnce(sSkinName);
  } catch (const Error& error) {
    problems.push_back(error.what());
  }
  try {
    LoadStar();
  } catch (const Error& error) {
    problems.push_back(error.what());
  }
  if (!problems.empty()) throw Error(ui::JoinReports(problems));
}

void TfrmOrvelCountdownClock::CheckSizeItem() {
  for (int i = 0; i < Size1->Count(); ++i) {
    ui::MenuItem& item = Size1->Item(i);
    if (item.tag == sizePercent_) item.SetChecked(true);
  }
}

void TfrmOrvelCountdownClock::SizeClick(ui::MenuItem& sender) {
  if (sender.tag == sizePercent_) return;
  sizePercent_ = sender.tag;
  // Taken before ApplyScale, while Bounds still has the old size.
  keepCentre_ = CentreOf(Bounds());
  ApplyScale();
  OnDrawWidget();
}

void TfrmOrvelCountdownClock::FormDpiChanged(int, const platform::Rect& suggested) {
  keepCentre_ = CentreOf(suggested);
  ApplyScale();
  OnDrawWidget();
  KeepFindable();
}

void TfrmOrvelCountdownClock::FormDisplaysChanged() {
  // Some systems change the density with the display and send nothing else.
  if (WidgetPixelsPerInch() != picturesPixelsPerInch_) {
    keepCentre_ = CentreOf(Bounds());
    ApplyScale();
    OnDrawWidget();
  }
  KeepFindable();
}

void TfrmOrvelCountdownClock::FormMovedByUser() {
  userPlace_.reset();
  FormStorage1.SetNormalRectToSave(std::nullopt);
}

void TfrmOrvelCountdownClock::MoveTo(platform::Point topLeft) {
  const platform::Rect bounds = Bounds();
  platform::Placement placement = Window().GetPlacement();
  placement.normalPosition = {topLeft.x, topLeft.y, topLeft.x + bounds.right - bounds.left,
                              topLeft.y + bounds.bottom - bounds.top};
  Window().SetPlacement(placement);
}

void TfrmOrvelCountdownClock::KeepFindable() {
  const std::vector<platform::Monitor> monitors = Os().screen.Monitors();
  const platform::Rect bounds = Bounds();
  if (userPlace_) {
    const platform::Rect back{userPlace_->left, userPlace_->top, userPlace_->left + bounds.right - bounds.left,
                              userPlace_->top + bounds.bottom - bounds.top};
    // No position returned means the old place will do again. It is tested with the present size,
    // which may have changed since.
    if (!FindablePosition(back, monitors)) {
      MoveTo({back.left, back.top});
      userPlace_.reset();
      FormStorage1.SetNormalRectToSave(std::nullopt);
      return;
    }
  }
  const std::optional<platform::Point> position = FindablePosition(bounds, monitors);
  if (!position) return;
  // Only the first move away records the place, so a second one does not replace the user's choice
  // with a spot picked here.
  if (!userPlace_) {
    userPlace_ = Window().GetPlacement().normalPosition;
    FormStorage1.SetNormalRectToSave(userPlace_);
  }
  MoveTo(*position);
}

}  // namespace pinewick
