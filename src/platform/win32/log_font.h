#pragma once

#include <string>

#include "imaging/text_rasteriser.h"
#include "platform/win32/handles.h"

namespace pinewick::win32 {

// LOGPIXELSY of the screen; 96 when the screen cannot be asked.
int ScreenPixelsPerInch();

// A font as GDI describes it: the character height for the size in points
// at the font's pixels per inch (the screen's when it names none), weight and effects from the style bits,
// the default character set, the face name cut to what GDI holds.
LOGFONTA LogFontFor(const Font& font, const std::string& face);

// The style bits a LOGFONT carries; bold from FW_BOLD up.
unsigned StyleOf(const LOGFONTA& logFont);

}  // namespace pinewick::win32
