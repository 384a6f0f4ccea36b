#include "platform/win32/layered_picture.h"

#include <cstring>

namespace pinewick::win32 {

bool LayeredPicture::Fit(int width, int height) {
  if (Fits(width, height)) return true;
  Release();
  const WindowDc screen(nullptr);
  if (!screen) return false;
  MemoryDc dc(CreateCompatibleDC(screen.Get()));
  if (!dc) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows from the top, as the surface keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return false;
  previous_ = SelectObject(dc.Get(), bitmap.Get());
  dc_ = std::move(dc);
  bitmap_ = std::move(bitmap);
  bits_ = bits;
  width_ = width;
  height_ = height;
  return true;
}

void LayeredPicture::Release() {
  // A bitmap still selected into a context cannot be deleted.
  if (dc_ && previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_.Get(), previous_);
  previous_ = nullptr;
  bitmap_ = Bitmap();
  dc_ = MemoryDc();
  bits_ = nullptr;
  width_ = height_ = 0;
}

void LayeredPicture::Copy(const Surface& picture, const platform::Rect& rect) {
  // 32-bit rows need no padding, so the bitmap's layout is the surface's.
  const std::size_t stride = picture.Stride();
  const std::size_t bytes = static_cast<std::size_t>(rect.right - rect.left) * kBytesPerPixel;
  auto* target = static_cast<std::uint8_t*>(bits_);
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::memcpy(target + y * stride + static_cast<std::size_t>(rect.left) * kBytesPerPixel,
                picture.PixelAt(rect.left, y), bytes);
  }
}

}  // namespace pinewick::win32
