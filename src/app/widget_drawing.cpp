#include "app/uFrmOrvelCountdownClock.h"
#include "app/widget_layout.h"
#include "countdown/countdown_text.h"
#include "countdown/time_conventions.h"
#include "imaging/AlphaBitmap.h"

namespace pinewick {

namespace {
constexpr std::uint8_t kOpaque = 255;
}

void TfrmOrvelCountdownClock::OnDrawWidget() {
  if (!Visible()) return;
  platform::Platform& os = Os();
  sCountdownText = BuildCountdownText(dDueDate, os.clock.Now(), ReadTimeConventions(&os.locale));
  const Surface sprite = RenderCaptionSprite(os.text, sCountdownText, Font(), DisplayShadow1->Checked(), kBlack);

  // With no skin held (its file failed to decode) the caption stands alone.
  const int skinWidth = bmpSkin ? bmpSkin->Width() : 0;
  const int skinHeight = bmpSkin ? bmpSkin->Height() : 0;
  const int zeroWidth = os.text.MeasureText(Font(), "0").width;
  const WidgetLayout layout = ComputeWidgetLayout(skinWidth, skinHeight, zeroWidth,
                                                  static_cast<int>(sCountdownText.size()), sprite.Width(),
                                                  sprite.Height());

  Surface picture(layout.width, layout.height);
  picture.Fill(kBlack);
  if (bmpSkin) AlphaBlend(picture, layout.skinX, 0, *bmpSkin, kOpaque);
  if (ShowDays1->Checked()) AlphaBlend(picture, layout.captionX, layout.captionY, sprite, kOpaque);
  if (ShowRandomStars1->Checked()) DrawStars(picture, Stars, bmpStar);

  // A caption of another width (a digit less, another font) would slide the
  // skin sideways; the window moves by the change instead.
  const platform::Rect bounds = Bounds();
  const int left = bounds.left + (presentedSkinX_ ? *presentedSkinX_ - layout.skinX : 0);
  const auto failure = Window().Present(picture, {left, bounds.top});
  if (!failure) presentedSkinX_ = layout.skinX;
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
