#include "platform/win32/dialogs.h"

#include <commdlg.h>

#include <cstdio>
#include <memory>

#include "platform/win32/log_font.h"
#include "platform/win32/text_rasteriser.h"

namespace pinewick::win32 {
namespace {

struct LocalFreeDeleter {
  void operator()(char* text) const { LocalFree(text); }
};

}  // namespace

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

std::string Win32Dialogs::SystemErrorText(std::uint32_t code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
      reinterpret_cast<char*>(&text), 0, nullptr);
  const std::unique_ptr<char, LocalFreeDeleter> owner(text);
  // The ui cuts the text to its length; a longer one must not fail here.
  if (length > 0 && text != nullptr) return std::string(text, length);
  char unknown[48];
  std::snprintf(unknown, sizeof unknown, "Unknown error 0x%X.\r\n", static_cast<unsigned>(code));
  return unknown;
}

}  // namespace pinewick::win32
