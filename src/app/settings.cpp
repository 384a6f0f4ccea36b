#include <algorithm>

#include "app/scaled_pictures.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "base/error.h"
#include "app/widget_layout.h"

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

// Every value is restored on its own: one that cannot be used keeps the value
// in use, is named in the show's one report, and is written back valid by the
// next save.
void TfrmOrvelCountdownClock::FormStorage1RestorePlacement() {
  ui::FormStorage& storage = FormStorage1;
  storage.RestoreStep([&] { sFoundPlace = storage.ReadString("foundPlace", ""); });
  storage.RestoreStep([&] { iSelectedWeather = storage.ReadInteger("SelectedWeather", 0); });
  // Before the skin, which is then drawn once, at its size.
  storage.RestoreStep([&] {
    const std::int32_t percent = storage.ReadInteger("SizePercent", kDefaultSizePercent);
    if (std::find(kWidgetSizePercents.begin(), kWidgetSizePercents.end(), percent) == kWidgetSizePercents.end()) {
      throw Error("the stored size \"SizePercent\" " + std::to_string(percent) +
                  " is not one of the sizes in the menu");
    }
    sizePercent_ = percent;
    CheckSizeItem();
    if (WidgetPixelsPerInch() != picturesPixelsPerInch_) {
      picturesPixelsPerInch_ = WidgetPixelsPerInch();
      LoadStar();
    }
  });
  storage.RestoreStep([&] { LoadSkinReportingOnce(storage.ReadString("sSkinName", kDefaultSkin)); });
  storage.RestoreStep([&] { sSoundName = storage.ReadString("sSoundName", kDefaultSound); });

  pinewick::Font font = Font();
  storage.RestoreStep([&] { font.name = storage.ReadString("FontName", kDefaultFontName); });
  storage.RestoreStep([&] {
    font.size = std::clamp(storage.ReadInteger("FontSize", kDefaultFontSize), kMinFontSize, kMaxFontSize);
  });
  storage.RestoreStep(
      [&] { font.color = static_cast<Color>(storage.ReadInteger("FontColor", kDefaultFontColor)); });
  storage.RestoreStep([&] {
    font.style = static_cast<unsigned>(storage.ReadInteger("FontStyle", kDefaultFontStyle)) & kStyleBits;
  });
  SetFont(font);
  // A stored event that cannot be used is left unset without a word: it is
  // optional, and "My Event..." offers to set it again.
  storage.RestoreStep([&] { myEvent_ = ReadOwnEvent(); });
  storage.RestoreStep([&] { ReselectDueDate(); });

  // A stored place puts the skin where it stood when the place was saved,
  // whatever width the caption has now (a day less, another font). The
  // stored width tells where the skin sat in that window.
  if (const std::optional<platform::Rect>& stored = storage.AppliedNormalRect()) {
    const int storedWidth = stored->right - stored->left;
    presentedSkinX_.reset();
    if (bmpSkin && storedWidth >= bmpSkin->Width()) presentedSkinX_ = SkinLeft(storedWidth, bmpSkin->Width());
  }
  storage.RestoreStep([&] { OnDrawWidget(); });
  storage.RestoreStep([&] { chbStartupClick(*chbStartup); });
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
  FormStorage1.WriteInteger("SizePercent", sizePercent_);
  WriteOwnEvent();
}

}  // namespace pinewick
