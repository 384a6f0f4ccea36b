/*
 * Builds the expected widget picture by measuring skin and caption sprite, letting
 * ComputeWidgetLayout place them, and blending the wanted parts onto a cleared surface.
 */
#include "app/reference_picture.h"

#include "app/widget_layout.h"
#include "imaging/AlphaBitmap.h"

namespace pinewick::testing {

Surface ReferencePicture(TextRasteriser& text, const Surface* skin, const Surface& star, std::string_view caption,
                         const Font& font, bool shadow, bool showCaption, bool showStars, const StarSlots& stars) {
  constexpr std::uint8_t kOpaque = 255;
  const Surface sprite = RenderCaptionSprite(text, caption, font, shadow, kBlack);
  // Without a skin the layout is computed for one of 0 x 0.
  const int skinWidth = skin ? skin->Width() : 0;
  const int skinHeight = skin ? skin->Height() : 0;
  const int zeroWidth = text.MeasureText(font, "0").width;
  // Hidden parts are measured too, so the show flags never change the picture's size. The
  // caption's length is in bytes.
  const WidgetLayout layout = ComputeWidgetLayout(skinWidth, skinHeight, zeroWidth, static_cast<int>(caption.size()),
                                                  sprite.Width(), sprite.Height());
  Surface picture(layout.width, layout.height);
  picture.Fill(kBlack);
  if (skin) AlphaBlend(picture, layout.skinX, 0, *skin, kOpaque);
  if (showCaption) AlphaBlend(picture, layout.captionX, layout.captionY, sprite, kOpaque);
  if (showStars) DrawStars(picture, stars, star);
  return picture;
}

}  // namespace pinewick::testing
