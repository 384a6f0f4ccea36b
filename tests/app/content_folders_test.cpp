#include <string>
#include <vector>

#include "app/app_fixture.h"

// Where the program installs its files out of the user's reach (Linux), the
// user's own skins and sounds folder comes first: its files join the menus
// and win over the program's of the same name.

namespace pinewick::testing {
namespace {

constexpr const char* kUserFolder = "C:\\Users\\Ann\\Pinewick\\";

class AppContentFolders : public AppTest {
 protected:
  AppContentFolders() { os.Files().SetUserContentFolder(kUserFolder); }

  // Item names of a submenu as the last right click on the icon built it.
  std::vector<std::string> ItemNames(ui::MenuItem& submenu) {
    std::vector<std::string> names;
    for (int i = 0; i < submenu.Count(); ++i) names.push_back(submenu.Item(i).caption);
    return names;
  }
  void OpenMenu() { os.Tray().RightClick({500, 700}); }
};

TEST_F(AppContentFolders, TheUsersSkinsJoinTheMenuOnceAndWinAClash) {
  os.Files().AddFile(std::string(kUserFolder) + "skins\\Frosty.png", MakeOpaquePng(50, 70, {1, 2, 3, 255}));
  os.Files().AddFile(std::string(kUserFolder) + "skins\\white.png", MakeOpaquePng(30, 40, {9, 8, 7, 255}));
  os.Files().AddFile(std::string(kUserFolder) + "skins\\white@2x.png", MakeOpaquePng(60, 80, {9, 8, 7, 255}));
  Start();
  OpenMenu();
  EXPECT_EQ(ItemNames(*W().Skins1), (std::vector<std::string>{"Frosty", "white", "snow", "-", "Edit skin font..."}));

  ChooseFromTrayMenu({"Skins", "white"});
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 30) << "the program's white (120 wide) was taken";
  ChooseFromTrayMenu({"Skins", "Frosty"});
  ASSERT_NE(W().bmpSkin, nullptr);
  EXPECT_EQ(W().bmpSkin->Width(), 50);
  EXPECT_TRUE(MessageTexts().empty());

  // Gone from the user's folder: the program's file of that name stands in.
  os.Files().Remove(std::string(kUserFolder) + "skins\\white.png");
  ChooseFromTrayMenu({"Skins", "white"});
  EXPECT_EQ(W().bmpSkin->Width(), 120);
}

TEST_F(AppContentFolders, AMissingSkinIsLookedForEverywhereAndReportedInTheProgramFolder) {
  os.Files().Remove(os.SkinPath("white"));
  os.Registry().SetString(kSettingsKey, "sSkinName", "gone");
  Start();
  const std::string white = os.Files().ExecutableFolder() + "skins\\white.png";
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Cannot open \"" + white + "\": file not found."});
}

TEST_F(AppContentFolders, TheUsersSoundsJoinTheMenuAndPlayFromTheirFolder) {
  const std::string userSounds = std::string(kUserFolder) + "sounds\\";
  for (const char* name : {"Sleigh", "JingleBells"}) {
    os.Files().AddFile(userSounds + name + ".mp3", {});
    os.Sound().AddFile(userSounds + name + ".mp3", 2000);
  }
  Start();
  OpenMenu();
  EXPECT_EQ(ItemNames(*W().Sounds1),
            (std::vector<std::string>{"Every Hour", "Every Half Hour", "Never", "-", "Sleigh", "JingleBells"}));
  ChooseFromTrayMenu({"Sounds", "JingleBells"});
  EXPECT_EQ(os.Sound().PathOf(os.Sound().LastDevice()), userSounds + "JingleBells.mp3");
  ChooseFromTrayMenu({"Sounds", "Sleigh"});
  EXPECT_EQ(os.Sound().PathOf(os.Sound().LastDevice()), userSounds + "Sleigh.mp3");
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
}  // namespace pinewick::testing
