#pragma once

#include <vector>

#include "platform/screen.h"

namespace pinewick::qt {

// The toolkit's screens in device pixels (the program turns the toolkit's
// scaling off); pixels per inch are the logical ones the desktop sets
// (Xft.dpi on X), which is what a user's "display scale" changes.
class QtScreen final : public platform::Screen {
 public:
  int Width() override;
  int Height() override;
  int PixelsPerInch() override;
  std::vector<platform::Monitor> Monitors() override;
};

}  // namespace pinewick::qt
