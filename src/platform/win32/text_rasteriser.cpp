#include "platform/win32/text_rasteriser.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/win32/log_font.h"

namespace pinewick::win32 {
namespace {

int CALLBACK NoteFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;  // one is enough
}

int Length(std::string_view text) { return static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)); }

}  // namespace

std::string FaceToUse(const std::string& name) {
  // GDI matches face names without regard to case.
  if (lstrcmpiA(name.c_str(), kDesignedFace) == 0 && !FaceInstalled(name) && FaceInstalled(kBundledFace)) {
    return kBundledFace;
  }
  return name;
}

LOGFONTA LogFontToDraw(const Font& font) {
  const std::string face = FaceToUse(font.name);
  LOGFONTA logFont = LogFontFor(font, face);
  if (face != font.name) logFont.lfWeight = kBundledWeight;
  return logFont;
}

bool FaceInstalled(const std::string& face) {
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  const WindowDc screen(nullptr);
  if (!screen) return false;
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::memcpy(wanted.lfFaceName, face.c_str(), face.size() + 1);
  bool found = false;
  EnumFontFamiliesExA(screen.Get(), &wanted, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

Win32TextRasteriser::Win32TextRasteriser(std::string bundledFontPath) : bundledFontPath_(std::move(bundledFontPath)) {
  if (!bundledFontPath_.empty()) bundledFaces_ = AddFontResourceExA(bundledFontPath_.c_str(), FR_PRIVATE, nullptr);
}

Win32TextRasteriser::~Win32TextRasteriser() {
  // The font goes before the face it was made from.
  cachedFont_ = FontHandle();
  if (bundledFaces_ > 0) RemoveFontResourceExA(bundledFontPath_.c_str(), FR_PRIVATE, nullptr);
}

HFONT Win32TextRasteriser::FontFor(const Font& font) {
  Font key = font;
  key.color = kBlack;  // colour is the DC's, not the font's
  if (cachedKey_ && *cachedKey_ == key) return cachedFont_.Get();

  LOGFONTA logFont = LogFontToDraw(font);
  // Greyscale anti-aliasing, never ClearType: the caption's alpha is measured
  // from the difference of a render on black and one on white, averaged over
  // the three channels. Sub-pixel rendering gives each channel its own
  // coverage and its own contrast adjustment per background, so that
  // difference would smear the edges sideways and no longer be the coverage.
  logFont.lfQuality = ANTIALIASED_QUALITY;

  cachedFont_ = FontHandle(CreateFontIndirectA(&logFont));
  if (cachedFont_) {
    cachedKey_ = key;
  } else {
    cachedKey_.reset();
  }
  return cachedFont_.Get();
}

TextExtent Win32TextRasteriser::MeasureText(const Font& font, std::string_view text) {
  const HFONT handle = FontFor(font);
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!handle || !dc) return {};
  const SelectedObject selectedFont(dc.Get(), handle);
  SIZE size{};
  if (!GetTextExtentPoint32A(dc.Get(), text.data(), Length(text), &size)) return {};
  return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

void Win32TextRasteriser::PaintText(Surface& surface, const Font& font, Color color, int x, int y,
                              std::string_view text) {
  if (surface.Empty()) return;
  const HFONT handle = FontFor(font);
  const MemoryDc dc(CreateCompatibleDC(nullptr));
  if (!handle || !dc) return;

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = surface.Width();
  info.bmiHeader.biHeight = -surface.Height();  // rows from the top, like the surface
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const Bitmap dib(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || bits == nullptr) return;
  // 32-bit rows need no padding, so the two layouts are the same bytes.
  std::memcpy(bits, surface.Bits(), surface.ByteSize());

  {
    const SelectedObject selectedBitmap(dc.Get(), dib.Get());
    const SelectedObject selectedFont(dc.Get(), handle);
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextAlign(dc.Get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    SetTextColor(dc.Get(), static_cast<COLORREF>(color & 0xFFFFFF));
    TextOutA(dc.Get(), x, y, text.data(), Length(text));
    GdiFlush();
  }

  // GDI's alpha bytes after text are undefined; the surface keeps its own.
  const auto* drawn = static_cast<const std::uint8_t*>(bits);
  std::uint8_t* target = surface.Bits();
  for (std::size_t i = 0; i < surface.ByteSize(); i += kBytesPerPixel) {
    target[i + kBlue] = drawn[i + kBlue];
    target[i + kGreen] = drawn[i + kGreen];
    target[i + kRed] = drawn[i + kRed];
  }
}

}  // namespace pinewick::win32
