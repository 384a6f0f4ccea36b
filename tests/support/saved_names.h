#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pinewick::testing {

// Every save writes these, in this order; the positions carry the suffix of
// the test screen's 1280 x 1024.
inline const std::vector<std::string> kSavedNames = {
    "FormVersion",
    "Flags",
    "ShowCmd",
    "PixelsPerInch",
    "MinMaxPos(1280x1024)",
    "MinMaxPos",
    "NormPos(1280x1024)",
    "NormPos",
    "Visible",
    "chbStartup_Checked",
    "DisplayShadow1_Checked",
    "OnTop1_Checked",
    "ShowHide1_Checked",
    "EveryHalfHour1_Checked",
    "EveryHour1_Checked",
    "Never1_Checked",
    "ShowRandomStars1_Checked",
    "Christmas1_Checked",
    "ChristmasJanuary71_Checked",
    "NewYear1_Checked",
    "ChristmasDecember2420071_Checked",
    "ShowDays1_Checked",
    "GreetOnTheDay1_Checked",
    "MyEvent1_Checked",
    "foundPlace",
    "SelectedWeather",
    "sSkinName",
    "sSoundName",
    "FontName",
    "FontSize",
    "FontColor",
    "FontStyle",
    "SizePercent",
};

// What a save has written when it stops at `name`: the names before it.
inline std::vector<std::string> SavedNamesBefore(std::string_view name) {
  return {kSavedNames.begin(), std::find(kSavedNames.begin(), kSavedNames.end(), name)};
}

}  // namespace pinewick::testing
