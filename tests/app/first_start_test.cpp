/*
 * Checks a start with no stored settings and the exit that follows, from the window's place and
 * menu marks to the registry values. Both tests act through the simulated platform and read the
 * result back from it.
 */
#include "app/app_fixture.h"

namespace pinewick::testing {
namespace {

TEST_F(AppTest, FirstStartShowsTheDesignedWidgetAndWritesTheStartupEntry) {
  Start();

  EXPECT_TRUE(os.Window().Visible());
  EXPECT_TRUE(os.AppWindow().Hidden());
  EXPECT_TRUE(os.Tray().Added());
  EXPECT_EQ(os.Window().Bounds().left, 366);
  EXPECT_EQ(os.Window().Bounds().top, 211);
  EXPECT_EQ(W().sSkinName, "snow");
  EXPECT_EQ(W().sSoundName, "JingleBells");
  EXPECT_EQ(W().Font(), (Font{"DS-Digital", 15, 0, 0xFFFFFF}));
  for (ui::MenuItem* item : {W().chbStartup, W().OnTop1, W().DisplayShadow1, W().EveryHour1, W().ShowRandomStars1,
                             W().Christmas1, W().ShowDays1}) {
    EXPECT_TRUE(item->Checked()) << item->name;
  }
  EXPECT_EQ(W().dDueDate, EncodeDate(2026, 12, 25));
  // The path is stored inside quotation marks, since a command line with spaces in the path would
  // otherwise be split.
  EXPECT_EQ(os.Registry().GetString(kRunKey, "pinewick"), "\"" + os.Files().ExecutablePath() + "\"");
  EXPECT_TRUE(os.Registry().KeyExists("Software\\Quillmark\\Pinewick"));
  EXPECT_TRUE(MessageTexts().empty());

  // The restore's redraw presents at once; the picture is the skin over the caption.
  ASSERT_GE(os.Window().FrameCount(), 1u);
  const Surface& frame = os.Window().LastFrame().picture;
  EXPECT_EQ(frame.Width(), 200);
  EXPECT_GT(frame.Height(), 300);
  // The count ends at midnight of December 25: from December 15, 10:20:30, that is 9 days and
  // 13:39:30.
  EXPECT_EQ(W().sCountdownText, "9 days, 13:39:30");
}

TEST_F(AppTest, ExitWhileVisibleSavesTwiceAndRemovesTheIcon) {
  Start();
  // Drops the writes made by the start, so the log's size counts the exit alone.
  os.Registry().ClearLog();
  ChooseFromTrayMenu({"Exit"});
  EXPECT_TRUE(os.Loop().QuitRequested());
  Finish();
  EXPECT_FALSE(os.Tray().Added());
  EXPECT_EQ(RegistryText("sSkinName"), "snow");
  EXPECT_EQ(RegistryText("Visible"), "0");
  // 33 values per save, two saves: the close query and the hide at destruction.
  EXPECT_EQ(os.Registry().Log().size(), 66u);
}

}  // namespace
}  // namespace pinewick::testing
