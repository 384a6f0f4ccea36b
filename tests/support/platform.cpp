/*
 * Wires the test services into one platform table and puts skins and sounds where SkinPath and
 * SoundPath say they lie. The table is declared last in the class, so every service is built
 * before the table refers to it.
 */
#include "support/platform.h"

namespace pinewick::testing {

TestPlatform::TestPlatform()
    : locale_({
          {platform::LocaleItem::kSTime, ":"},
          {platform::LocaleItem::kITLZero, "1"},
          {platform::LocaleItem::kITime, "1"},
          {platform::LocaleItem::kITimeMarkPosn, "0"},
          {platform::LocaleItem::kS1159, "AM"},
          {platform::LocaleItem::kS2359, "PM"},
      }),
      table_{loop_,  window_, appWindow_, tray_,   menus_,  registry_, sound_,
             shell_, files_,  clock_,      screen_, locale_, text_,     dialogs_,
             instance_} {}

std::string TestPlatform::SkinPath(const std::string& name) const {
  return files_.ExecutableFolder() + "skins\\" + name + ".png";
}

std::string TestPlatform::SoundPath(const std::string& name) const {
  return files_.ExecutableFolder() + "sounds\\" + name + ".mp3";
}

void TestPlatform::AddSkin(const std::string& name, std::vector<std::uint8_t> png) {
  files_.AddFile(SkinPath(name), std::move(png));
}

// Both services need the same path: the files list it, with no bytes, and the sound device plays
// it.
void TestPlatform::AddSound(const std::string& name, std::uint32_t lengthMs) {
  files_.AddFile(SoundPath(name), {});
  sound_.AddFile(SoundPath(name), lengthMs);
}

}  // namespace pinewick::testing
