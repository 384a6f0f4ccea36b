#pragma once

#include <windows.h>

#include "imaging/surface.h"
#include "platform/geometry.h"
#include "platform/win32/handles.h"

namespace pinewick::win32 {

// The bitmap a layered window is updated from, kept while its size stays, so
// that a redraw neither makes GDI objects nor touches fresh memory.
class LayeredPicture {
 public:
  LayeredPicture() = default;
  ~LayeredPicture() { Release(); }
  LayeredPicture(const LayeredPicture&) = delete;
  LayeredPicture& operator=(const LayeredPicture&) = delete;

  // A bitmap of this size selected into a memory context; false when the
  // system cannot make one (nothing is kept then).
  bool Fit(int width, int height);
  void Release();
  bool Fits(int width, int height) const { return bits_ != nullptr && width == width_ && height == height_; }
  HDC Dc() const { return dc_.Get(); }
  // Takes `rect` of `picture`, a picture of the kept size.
  void Copy(const Surface& picture, const platform::Rect& rect);

 private:
  MemoryDc dc_;
  Bitmap bitmap_;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace pinewick::win32
