#pragma once

namespace pinewick {

// Where the skin and the caption go on the composition surface. The caption's
// slot comes from an estimate, the width of "0" times (length - 2), not from
// the sprite's own width; divisions truncate toward zero.
struct WidgetLayout {
  int width = 0;
  int height = 0;
  int skinX = 0;
  int captionX = 0;
  int captionY = 0;
};

inline constexpr int kMinCentreColumn = 5;

constexpr WidgetLayout ComputeWidgetLayout(int skinWidth, int skinHeight, int zeroWidth, int textLength,
                                           int spriteHeight) {
  // Signed 32-bit as the window computes it; the operands are small enough.
  const int estimate = zeroWidth * (textLength - 2);
  WidgetLayout layout;
  layout.width = estimate > skinWidth ? estimate : skinWidth;
  layout.height = skinHeight + spriteHeight;
  const int centre = layout.width / 2 > kMinCentreColumn ? layout.width / 2 : kMinCentreColumn;
  layout.skinX = centre - skinWidth / 2;
  layout.captionX = centre - estimate / 2;
  layout.captionY = skinHeight;
  return layout;
}

}  // namespace pinewick
