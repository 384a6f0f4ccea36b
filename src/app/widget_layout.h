#pragma once

namespace pinewick {

// Where the skin and the caption go on the composition surface. The caption's
// slot is the estimate, the width of "0" times (length - 2), or the sprite's
// own width where that is wider, so that no caption is cut off; divisions
// truncate toward zero.
struct WidgetLayout {
  int width = 0;
  int height = 0;
  int skinX = 0;
  int captionX = 0;
  int captionY = 0;
};

inline constexpr int kMinCentreColumn = 5;

// The skin's left edge on a surface `width` wide.
constexpr int SkinLeft(int width, int skinWidth) {
  const int centre = width / 2 > kMinCentreColumn ? width / 2 : kMinCentreColumn;
  return centre - skinWidth / 2;
}

constexpr WidgetLayout ComputeWidgetLayout(int skinWidth, int skinHeight, int zeroWidth, int textLength,
                                           int spriteWidth, int spriteHeight) {
  // Signed 32-bit as the window computes it; the operands are small enough.
  const int estimate = zeroWidth * (textLength - 2);
  const int slot = spriteWidth > estimate ? spriteWidth : estimate;
  WidgetLayout layout;
  layout.width = slot > skinWidth ? slot : skinWidth;
  layout.height = skinHeight + spriteHeight;
  const int centre = layout.width / 2 > kMinCentreColumn ? layout.width / 2 : kMinCentreColumn;
  layout.skinX = SkinLeft(layout.width, skinWidth);
  layout.captionX = centre - slot / 2;
  layout.captionY = skinHeight;
  return layout;
}

}  // namespace pinewick
