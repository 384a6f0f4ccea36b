#include "app/uFrmOrvelCountdownClock.h"

namespace pinewick {

namespace {

constexpr const char* kDefaultSkin = "snow";
constexpr const char* kDefaultSound = "JingleBells";
constexpr const char* kDefaultFontName = "DS-Digital";
constexpr std::int32_t kDefaultFontSize = 15;
constexpr std::int32_t kDefaultFontColor = 0xFFFFFF;
constexpr std::int32_t kDefaultFontStyle = 0;
constexpr unsigned kStyleBits = 0xFF;

}  // namespace

void TfrmOrvelCountdownClock::FormStorage1RestorePlacement() {
  sFoundPlace = FormStorage1.ReadString("foundPlace", "");
  iSelectedWeather = FormStorage1.ReadInteger("SelectedWeather", 0);
  LoadSkin(FormStorage1.ReadString("sSkinName", kDefaultSkin));
  sSoundName = FormStorage1.ReadString("sSoundName", kDefaultSound);
  // Still in the font from before this restore.
  OnDrawWidget();
  chbStartupClick();

  // One property at a time: a value that cannot be read keeps those before it.
  platform::Font font = Font();
  font.name = FormStorage1.ReadString("FontName", kDefaultFontName);
  SetFont(font);
  font.size = FormStorage1.ReadInteger("FontSize", kDefaultFontSize);
  SetFont(font);
  font.color = static_cast<Color>(FormStorage1.ReadInteger("FontColor", kDefaultFontColor));
  SetFont(font);
  font.style = static_cast<unsigned>(FormStorage1.ReadInteger("FontStyle", kDefaultFontStyle)) & kStyleBits;
  SetFont(font);

  ReselectDueDate();
}

void TfrmOrvelCountdownClock::FormStorage1SavePlacement() {
  FormStorage1.WriteString("foundPlace", sFoundPlace);
  FormStorage1.WriteInteger("SelectedWeather", iSelectedWeather);
  FormStorage1.WriteString("sSkinName", sSkinName);
  FormStorage1.WriteString("sSoundName", sSoundName);
  FormStorage1.WriteString("FontName", Font().name);
  FormStorage1.WriteInteger("FontSize", Font().size);
  FormStorage1.WriteInteger("FontColor", static_cast<std::int32_t>(Font().color));
  FormStorage1.WriteInteger("FontStyle", static_cast<std::int32_t>(Font().style));
}

}  // namespace pinewick
