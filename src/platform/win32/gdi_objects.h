#pragma once

// The number of GDI objects (bitmaps, fonts, memory device contexts) the
// backend has made and not yet freed. Tests watch it for leaks, since Wine's
// GetGuiResources is a stub.

namespace pinewick::win32 {

long LiveGdiObjects();

}  // namespace pinewick::win32
