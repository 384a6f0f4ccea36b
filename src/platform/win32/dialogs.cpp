#include "platform/win32/dialogs.h"

#include <commdlg.h>

#include "platform/win32/event_dialog.h"
#include "platform/win32/log_font.h"
#include "platform/win32/text_rasteriser.h"

namespace pinewick::win32 {
void Win32Dialogs::ShowMessage(const std::string& caption, const std::string& text, platform::BoxIcon icon) {
  // With no owner the box centres on the screen; task-modal then disables the
  // thread's top-level windows, so no second command starts under the box.
  // Topmost, or an "always on top" widget could cover it.
  UINT type = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND | MB_TOPMOST;
  if (icon == platform::BoxIcon::kStop) type |= MB_ICONSTOP;
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), type);
}

bool Win32Dialogs::PickFont(Font& font) {
  // The dialog starts on the face the caption is drawn in, so that confirming
  // it unchanged keeps the caption as it looks.
  LOGFONTA logFont = LogFontToDraw(font);

  CHOOSEFONTA request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = GetActiveWindow();
  request.lpLogFont = &logFont;
  request.Flags = CF_EFFECTS | CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
  request.rgbColors = static_cast<COLORREF>(font.color & 0xFFFFFF);
  if (!ChooseFontA(&request)) return false;

  font.name = logFont.lfFaceName;
  font.size = request.iPointSize / 10;
  font.style = StyleOf(logFont);
  font.color = static_cast<Color>(request.rgbColors & 0xFFFFFF);
  return true;
}

bool Win32Dialogs::EditEvent(platform::EventDetails& event) { return RunEventDialog(GetActiveWindow(), event); }

}  // namespace pinewick::win32
