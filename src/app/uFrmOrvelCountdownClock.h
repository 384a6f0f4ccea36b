#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/menu_tree.h"
#include "app/stars.h"
#include "app/widget_composer.h"
#include "countdown/date_time.h"
#include "countdown/due_date.h"
#include "countdown/due_moment.h"
#include "countdown/own_event.h"
#include "imaging/png/png_image.h"
#include "imaging/surface.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/form_storage.h"
#include "ui/media_player.h"
#include "ui/menu_item.h"
#include "ui/popup_menu.h"
#include "ui/timer.h"
#include "ui/tray_icon.h"

namespace pinewick {

// The widget's one window. Its implementation is split by concern:
// uFrmOrvelCountdownClock.cpp (components and lifecycle), widget_drawing.cpp,
// skins.cpp, star_animation.cpp, sounds.cpp, settings.cpp, context_menu.cpp,
// shell_commands.cpp, due_dates.cpp.
class TfrmOrvelCountdownClock : public ui::Form {
 public:
  explicit TfrmOrvelCountdownClock(ui::Application& app);
  // The same window with another context menu. A menu that lacks an item the
  // window refers to, has two for one, or names one otherwise raises
  // pinewick::Error here, before any item exists.
  TfrmOrvelCountdownClock(ui::Application& app, const std::vector<MenuNode>& menu);
  ~TfrmOrvelCountdownClock() override;

  // --- program state, in the order the window declares it
  Surface bmpStar;
  std::string sCountdownText;
  std::string sFoundPlace;
  std::int32_t iSelectedWeather = 0;
  std::string sSkinName;
  std::string sSoundName;
  TDateTime dDueDate = 0;
  int wLastMinute = 0;
  std::unique_ptr<PngImage> pngSkin;
  std::unique_ptr<Surface> bmpSkin;
  StarSlots Stars{};

  // --- components
  ui::PopupMenu PopupMenu1;
  ui::MenuItem* About1 = nullptr;
  ui::MenuItem* ellaFriend1 = nullptr;
  ui::MenuItem* Download1 = nullptr;
  ui::MenuItem* ShowHide1 = nullptr;
  ui::MenuItem* DueDate1 = nullptr;
  ui::MenuItem* ChristmasDecember2420071 = nullptr;
  ui::MenuItem* Christmas1 = nullptr;
  ui::MenuItem* NewYear1 = nullptr;
  ui::MenuItem* ChristmasJanuary71 = nullptr;
  ui::MenuItem* MyEvent1 = nullptr;
  ui::MenuItem* Skins1 = nullptr;
  ui::MenuItem* Sounds1 = nullptr;
  ui::MenuItem* EveryHour1 = nullptr;
  ui::MenuItem* EveryHalfHour1 = nullptr;
  ui::MenuItem* Never1 = nullptr;
  ui::MenuItem* Settings1 = nullptr;
  ui::MenuItem* chbStartup = nullptr;
  ui::MenuItem* OnTop1 = nullptr;
  ui::MenuItem* DisplayShadow1 = nullptr;
  ui::MenuItem* ShowDays1 = nullptr;
  ui::MenuItem* ShowRandomStars1 = nullptr;
  ui::MenuItem* GreetOnTheDay1 = nullptr;
  ui::MenuItem* Size1 = nullptr;
  ui::MenuItem* Exit1 = nullptr;
  ui::FormStorage FormStorage1;
  ui::Timer tmrRefresh;
  ui::Timer tFade;
  ui::MediaPlayer MediaPlayer1;
  ui::TrayIcon RxTrayIcon1;

  // --- lifecycle (uFrmOrvelCountdownClock.cpp)
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormHide();
  void FormClose(ui::CloseAction& action);
  void FormDestroy();
  void FormMouseMove();
  void FormDpiChanged(int pixelsPerInch, const platform::Rect& suggested);
  void FormDisplaysChanged();
  void FormMovedByUser();
  void RxTrayIcon1Click();
  void ShowHide1Click(ui::MenuItem& sender);
  void OnTop1Click(ui::MenuItem& sender);
  void Exit1Click(ui::MenuItem& sender);

  // --- drawing (widget_drawing.cpp)
  void OnDrawWidget();
  void tmrRefreshTimer();
  void DisplayShadow1Click(ui::MenuItem& sender);

  // --- pictures (skins.cpp)
  // A missing skin falls back to "white"; a damaged one keeps its name while
  // "white" stands in, and raises the reader's error.
  void LoadSkin(const std::string& name);
  // The same, but a failure already reported in this run raises nothing.
  void LoadSkinReportingOnce(const std::string& name);
  void LoadStar();

  // --- scale (scale.cpp)
  // The widget's own size, percent of the display's scale.
  static constexpr int kDefaultSizePercent = 100;
  void SizeClick(ui::MenuItem& sender);
  // Pixels per inch the widget is drawn at: the window's, times its size.
  int WidgetPixelsPerInch();
  // Draws the pictures anew when the density they were drawn for is no
  // longer the widget's.
  void ApplyScale();
  // A widget too little of which lies on the work areas moves onto the
  // nearest; its old place is what the settings keep until the user moves
  // it, and where it returns once that place can be seen again.
  void KeepFindable();

  // --- stars (star_animation.cpp)
  // One 25 ms step of the animation.
  void tStartsTimer();
  // Runs the steps due by now, as a 25 ms timer started with the window
  // would have run them; called before every redraw and before anything a
  // step depends on changes.
  void AdvanceStars();
  int Random(int range);

  // --- sounds (sounds.cpp)
  void PlaySound();
  void inmSoundsClick(ui::MenuItem& sender);
  void tFadeTimer();
  void CheckChime();

  // --- settings (settings.cpp)
  void FormStorage1RestorePlacement();
  void FormStorage1SavePlacement();
  // Points; beyond these the caption vanishes or swamps the picture.
  static constexpr int kMinFontSize = 6;
  static constexpr int kMaxFontSize = 96;

  // --- context menu (context_menu.cpp)
  void PopupMenu1Popup();
  void AddSkinMenuItem(const std::string& name);
  void AddSoundMenuItem(const std::string& name);
  void inmSkinsClick(ui::MenuItem& sender);
  void EditCurrentSkin1Click(ui::MenuItem& sender);

  // --- shell (shell_commands.cpp)
  void chbStartupClick(ui::MenuItem& sender);
  void OpenWebPage(const std::string& address);
  void About1Click(ui::MenuItem& sender);
  void DownloadClick(ui::MenuItem& sender);
  void ellaFriend1Click(ui::MenuItem& sender);

  // --- due dates (due_dates.cpp)
  void DueDateClick(ui::MenuItem& sender);
  // Opens the event dialog; OK sets, selects and saves the event.
  void MyEvent1Click(ui::MenuItem& sender);
  // Counts to the checked item's date as of now; "My Event" without an
  // event falls back to Christmas Day.
  void ReselectDueDate();
  // Each due-date item names the year that choosing it would count down to.
  void UpdateDueDateCaptions();
  void GreetOnTheDay1Click(ui::MenuItem& sender);
  // The date counted down to for an item at `now`: its next occurrence, or,
  // greeting on the day, the one whose day is still running; nullopt for an
  // item with no date ("My Event" before an event is set).
  std::optional<TDateTime> DueDateFor(const ui::MenuItem& item, TDateTime now);
  // The holiday of the item's tag, or for "My Event" the event; nullopt
  // before an event is set.
  std::optional<DueTarget> DueTargetOf(const ui::MenuItem& item);
  // The due day is the 24 hours from the due moment, however the clocks change.
  bool InDueDay(TDateTime due);
  bool DueDayOver(TDateTime due);
  // Whether now lies in the due day and the day is greeted.
  bool Greeting();
  // A one-off event whose day is over: nothing is left to count.
  bool EventPassed();
  // The checked due-date item; null when none is checked.
  ui::MenuItem* CheckedDueDateItem();
  // Rolls over to the next occurrence once the greeted day is over; returns
  // whether the due moment itself came since the last call.
  bool FollowDueDay();
  // "Till Christmas - December 25 2026", or when a one-off event was.
  void UpdateWidgetHint(const ui::MenuItem& item);
  // "Pinewick: 8 days to Christmas"; the shell is told only of a change.
  void UpdateTrayHint();
  // "Christmas Eve", or the event's name; nullopt for an item without one.
  std::optional<std::string> ShortNameOf(const ui::MenuItem& item);
  // The event as stored; nullopt unless every value is usable.
  std::optional<OwnEvent> ReadOwnEvent();
  void WriteOwnEvent();

  // The folder of the executable, with its trailing backslash.
  std::string ProgramFolder();
  // `kind` ("skins", "sounds") in the first content folder that has
  // `fileName` there, else in the program folder: the user's own file wins.
  std::string ContentFolder(std::string_view kind, std::string_view fileName);
  // The names of the `kind` files with `extension` in every content folder,
  // each once, folder by folder.
  std::vector<std::string> ContentNames(std::string_view kind, const std::string& extension);

  // --- a later start of the program (single_copy.cpp)
  void ComeIntoView();

 private:
  void BuildMenu(const std::vector<MenuNode>& menu);
  ui::MenuItem*& MenuField(MenuItemId id);
  void LoadSkinFile(const std::string& folder, const std::string& name);
  void CheckSizeItem();
  void MoveTo(platform::Point topLeft);
  platform::Platform& Os() { return App().Platform(); }

  std::minstd_rand random_;
  // The animation's clock: steps are due every 25 ms from its start.
  std::int64_t starStartMs_ = 0;
  std::int64_t starStepsRun_ = 0;
  WidgetComposer composer_;
  // Changes with every replacement of the skin or star picture.
  std::uint64_t picturesVersion_ = 0;
  bool presentationFailureOpen_ = false;
  std::set<std::string> reportedSkinFailures_;
  // Where the skin sat in the last presented picture, so that a caption of
  // another width moves the window instead of the skin.
  std::optional<int> presentedSkinX_;
  int sizePercent_ = kDefaultSizePercent;
  // The density the skin and star pictures were drawn for.
  int picturesPixelsPerInch_ = 96;
  // The skin's size at 100%: the stars' places are drawn on it.
  int skinBaseWidth_ = 0;
  int skinBaseHeight_ = 0;
  StarSlots scaledStars_{};
  // The next presented picture is centred here (a new size or density).
  std::optional<platform::Point> keepCentre_;
  // Where the user left the widget before it was moved to be findable.
  std::optional<platform::Rect> userPlace_;
  // The user's own event, once one is set.
  std::optional<OwnEvent> myEvent_;
  // The moment FollowDueDay last looked at.
  std::optional<TDateTime> lastFollowed_;
};

}  // namespace pinewick
