/*
 * Sets up the widget's window and ties its parts together: menu, stored settings, timers, tray
 * icon and pictures. The constructor builds the menu first, because the stored settings and the
 * due date use the item fields it fills, then connects the event handlers and calls Create last.
 * FormCreate loads the pictures and starts the refresh timer; showing and hiding the window then
 * switch that timer between a fast and a slow pace. Skins and sounds are found through
 * ContentFolder.
 */
#include "app/uFrmOrvelCountdownClock.h"

#include "app/file_names.h"

#include "base/error.h"
#include "countdown/due_date.h"
#include "imaging/GBlur3.h"

namespace pinewick {

namespace {

constexpr const char* kTitle = "Pinewick";
constexpr const char* kSettingsKey = "Software\\Quillmark\\Pinewick";
constexpr const char* kSettingsSection = "MainForm";
constexpr int kDesignedLeft = 366;
constexpr int kDesignedTop = 211;
constexpr int kDesignedWidth = 396;
constexpr int kDesignedHeight = 353;
constexpr int kMinimumSize = 32;

constexpr int kRefreshIntervalMs = 220;
// Hidden, only the chime needs the refresh, and a second is precise enough.
constexpr int kHiddenRefreshIntervalMs = 1000;
// At this pace tFadeTimer raises the swelling sound from 0 to 60 in six ticks, about 180 ms, and
// later lowers it from 60 to below 5 in 56 ticks, about 1.7 seconds.
constexpr int kFadeIntervalMs = 30;

constexpr double kBlurRadius = 1.0;
constexpr double kBlurMaximum = 255.0;
constexpr double kBlurGranularity = 1.0;

constexpr const char* kDefaultSkin = "snow";
constexpr const char* kDefaultSound = "JingleBells";

// The designed caption font: 20 pixels high at 96 pixels per inch.
pinewick::Font DesignedFont() { return pinewick::Font{"DS-Digital", 15, 0, 0x4080FF}; }

platform::WindowDesc DesignedWindow() {
  platform::WindowDesc desc;
  desc.caption = kTitle;
  // The rectangle holds edges, not a size: 366 + 396 puts the right edge at 762, and 211 + 353
  // puts the bottom at 564.
  desc.bounds = {kDesignedLeft, kDesignedTop, kDesignedLeft + kDesignedWidth, kDesignedTop + kDesignedHeight};
  desc.minWidth = kMinimumSize;
  desc.minHeight = kMinimumSize;
  return desc;
}


}  // namespace

TfrmOrvelCountdownClock::TfrmOrvelCountdownClock(ui::Application& app)
    : TfrmOrvelCountdownClock(app, DesignedMenu()) {}

TfrmOrvelCountdownClock::TfrmOrvelCountdownClock(ui::Application& app, const std::vector<MenuNode>& menu)
    : ui::Form(app, DesignedWindow()),
      PopupMenu1(app),
      FormStorage1(app, *this, kSettingsKey, kSettingsSection),
      tmrRefresh(app, kRefreshIntervalMs, [this] { tmrRefreshTimer(); }),
      tFade(app, kFadeIntervalMs, [this] { tFadeTimer(); }),
      MediaPlayer1(app),
      RxTrayIcon1(app, kTitle, &PopupMenu1) {
  SetFont(DesignedFont());
  // Must come before the list of stored properties and the first due date below: both read item
  // pointers that are set only here.
  BuildMenu(menu);
  SetPopupMenu(&PopupMenu1);
  PopupMenu1.onPopup = [this] { PopupMenu1Popup(); };

  // The order of writing and of restoring: a later radio mark wins. "Show
  // Days Remaining", "Greet on the Day" and "My Event" came last, so older
  // settings simply lack them and keep the designed check.
  std::vector<ui::StoredProperty> stored;
  for (ui::MenuItem* item : {chbStartup, DisplayShadow1, OnTop1, ShowHide1, EveryHalfHour1, EveryHour1, Never1,
                             ShowRandomStars1, Christmas1, ChristmasJanuary71, NewYear1, ChristmasDecember2420071,
                             ShowDays1, GreetOnTheDay1, MyEvent1}) {
    stored.push_back({item, "Checked"});
  }
  FormStorage1.SetStoredProps(std::move(stored));
  FormStorage1.onRestorePlacement = [this] { FormStorage1RestorePlacement(); };
  FormStorage1.onSavePlacement = [this] { FormStorage1SavePlacement(); };

  // The handlers are all in place before Create() at the end of the constructor, so no event
  // raised by creation finds its handler unset.
  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnActivate = [this] { FormActivate(); };
  OnHide = [this] { FormHide(); };
  OnClose = [this](ui::CloseAction& action) { FormClose(action); };
  OnDestroy = [this] { FormDestroy(); };
  OnMouseMove = [this] { FormMouseMove(); };
  OnDpiChanged = [this](int pixelsPerInch, const platform::Rect& suggested) { FormDpiChanged(pixelsPerInch, suggested); };
  OnDisplaysChanged = [this] { FormDisplaysChanged(); };
  OnMovedByUser = [this] { FormMovedByUser(); };

  // The origin from which AdvanceStars counts its 25 ms steps: 100 ms later, four are due. It is
  // set before Create() because FormCreate loads a skin, and LoadSkin first runs the steps due so
  // far.
  starStartMs_ = Os().clock.Milliseconds();
  // The icon's first tip already tells the time left.
  dDueDate = *DueDateFor(*Christmas1, Os().clock.Now());
  UpdateTrayHint();
  RxTrayIcon1.onClick = [this] { RxTrayIcon1Click(); };
  RxTrayIcon1.Show();

  Create();
}

// Called here and not left to the base class: by the time a base destructor runs, the members that
// FormDestroy and the other handlers use are already gone.
TfrmOrvelCountdownClock::~TfrmOrvelCountdownClock() { Destroy(); }

void TfrmOrvelCountdownClock::BuildMenu(const std::vector<MenuNode>& menu) {
  // Before any item exists: a missing one fails here, not as a null field later.
  CheckMenuIdentities(menu);
  // A std::function, so that the lambda can call itself by name for the children of each node. An
  // item is added to its parent before its own children are, so menu order follows node order at
  // every level.
  std::function<void(ui::MenuItem&, const std::vector<MenuNode>&)> add = [&](ui::MenuItem& parent,
                                                                            const std::vector<MenuNode>& nodes) {
    for (const MenuNode& node : nodes) {
      auto item = std::make_unique<ui::MenuItem>(node.name, node.caption);
      item->tag = node.tag;
      item->autoCheck = node.autoCheck;
      item->radioItem = node.radio;
      item->groupIndex = node.group;
      item->isDefault = node.isDefault;
      // Ownership passes to the parent here and `item` is left empty, so the lines below work
      // through the reference.
      ui::MenuItem& added = parent.Add(std::move(item));
      added.SetChecked(node.checked);
      // The handler is a pointer to a member function, copied into the lambda, so a click does not
      // depend on the node list still existing. A node without a handler leaves onClick unset.
      if (const MenuHandler handler = node.onClick) {
        added.onClick = [this, handler](ui::MenuItem& sender) { (this->*handler)(sender); };
      }
      // Items the window never refers to carry kNone and must be skipped, since MenuField throws
      // for it.
      if (node.id != MenuItemId::kNone) MenuField(node.id) = &added;
      add(added, node.children);
    }
  };
  add(PopupMenu1.Items(), menu);
}

// Returns the field itself by reference, so BuildMenu can store the item's address in it. The
// switch has no default, which lets a compiler warn when a new identity has no case; kNone, kCount
// and values outside the enumeration end in the throw.
ui::MenuItem*& TfrmOrvelCountdownClock::MenuField(MenuItemId id) {
  switch (id) {
    case MenuItemId::kNone:
    case MenuItemId::kCount:
      break;
    case MenuItemId::kAbout1:
      return About1;
    case MenuItemId::kEllaFriend1:
      return ellaFriend1;
    case MenuItemId::kDownload1:
      return Download1;
    case MenuItemId::kShowHide1:
      return ShowHide1;
    case MenuItemId::kDueDate1:
      return DueDate1;
    case MenuItemId::kChristmasDecember2420071:
      return ChristmasDecember2420071;
    case MenuItemId::kChristmas1:
      return Christmas1;
    case MenuItemId::kNewYear1:
      return NewYear1;
    case MenuItemId::kChristmasJanuary71:
      return ChristmasJanuary71;
    case MenuItemId::kMyEvent1:
      return MyEvent1;
    case MenuItemId::kSkins1:
      return Skins1;
    case MenuItemId::kSounds1:
      return Sounds1;
    case MenuItemId::kEveryHour1:
      return EveryHour1;
    case MenuItemId::kEveryHalfHour1:
      return EveryHalfHour1;
    case MenuItemId::kNever1:
      return Never1;
    case MenuItemId::kSettings1:
      return Settings1;
    case MenuItemId::kChbStartup:
      return chbStartup;
    case MenuItemId::kOnTop1:
      return OnTop1;
    case MenuItemId::kDisplayShadow1:
      return DisplayShadow1;
    case MenuItemId::kShowDays1:
      return ShowDays1;
    case MenuItemId::kShowRandomStars1:
      return ShowRandomStars1;
    case MenuItemId::kGreetOnTheDay1:
      return GreetOnTheDay1;
    case MenuItemId::kSize1:
      return Size1;
    case MenuItemId::kExit1:
      return Exit1;
  }
  throw Error("no window field for menu identity " + std::to_string(static_cast<int>(id)));
}

void TfrmOrvelCountdownClock::FormCreate() {
  if (const auto failure = Window().MakeLayered()) App().ShowFailure(*failure);
  BuildBlurKernel(BlurKernel, kBlurRadius, kBlurMaximum, kBlurGranularity);
  dDueDate = *DueDateFor(*Christmas1, Os().clock.Now());
  sFoundPlace.clear();
  // A picture that cannot be read must not stop the clock: creation goes on
  // and reports once at its end.
  std::vector<std::string> problems;
  // Runs one step and keeps the text of its Error, so the steps after it still run. Other
  // exception types pass through.
  const auto attempt = [&problems](const std::function<void()>& step) {
    try {
      step();
    } catch (const Error& error) {
      problems.push_back(error.what());
    }
  };
  // Must precede both loads: LoadSkinFile and LoadStar pick and scale their drawings for this
  // density.
  picturesPixelsPerInch_ = WidgetPixelsPerInch();
  attempt([this] { LoadSkinReportingOnce(kDefaultSkin); });
  sSoundName = kDefaultSound;
  // CheckChime hands this to ShouldChime as the previous minute, so its first comparison starts
  // from the moment of creation.
  wLastMinute = MinuteOfHour(Os().clock.Now());
  tmrRefresh.SetInterval(Visible() ? kRefreshIntervalMs : kHiddenRefreshIntervalMs);
  tmrRefresh.SetEnabled(true);
  attempt([this] { LoadStar(); });
  ResetStars(Stars);
  random_.seed(Os().clock.Seed());
  UpdateDueDateCaptions();
  UpdateTrayHint();
  // Thrown last, when the timer, stars and captions are already set up, so a failed picture costs
  // only that picture.
  if (!problems.empty()) throw Error(ui::JoinReports(problems));
}

void TfrmOrvelCountdownClock::FormShow() {
  tmrRefresh.SetInterval(kRefreshIntervalMs);
  Window().SetOwnerToDesktop();
  // Called directly, without a click, to apply the menu's current check to the window.
  OnTop1Click(*OnTop1);
  KeepFindable();
  Window().SetForeground();
}

void TfrmOrvelCountdownClock::FormActivate() {
  platform::ApplicationWindow& appWindow = Os().appWindow;
  appWindow.Hide();
  appWindow.LeaveTaskBar();
}

// Each hiding saves the settings, so they do not wait for the program to end. The slower refresh
// set here lasts until FormShow restores the faster one.
void TfrmOrvelCountdownClock::FormHide() {
  tmrRefresh.SetInterval(kHiddenRefreshIntervalMs);
  FormStorage1.Save();
}

void TfrmOrvelCountdownClock::FormClose(ui::CloseAction& action) { action = ui::CloseAction::kFree; }

void TfrmOrvelCountdownClock::FormDestroy() {
  // Counted up as in LoadSkin and LoadStar, since dropping the pictures changes them too.
  ++picturesVersion_;
  pngSkin.reset();
  bmpSkin.reset();
  bmpStar = Surface();
}

void TfrmOrvelCountdownClock::FormMouseMove() { Window().BeginSystemMove(); }

void TfrmOrvelCountdownClock::RxTrayIcon1Click() {
  Window().SetOwnerToDesktop();
  SetVisible(!Visible());
}

void TfrmOrvelCountdownClock::ShowHide1Click(ui::MenuItem&) { SetVisible(!Visible()); }

void TfrmOrvelCountdownClock::OnTop1Click(ui::MenuItem&) { Window().SetTopmost(OnTop1->Checked()); }

void TfrmOrvelCountdownClock::Exit1Click(ui::MenuItem&) { Close(); }

std::string TfrmOrvelCountdownClock::ProgramFolder() { return Os().files.ProgramFolder(); }

// The first content folder whose `kind` subfolder holds the file wins, so the order of
// ContentFolders() decides between duplicates. If none has it, the result is the subfolder beside
// the program, returned without a check: LoadSkin tests for the file itself, and PlaySound leaves
// a missing one to the player's Open.
std::string TfrmOrvelCountdownClock::ContentFolder(std::string_view kind, std::string_view fileName) {
  for (const std::string& folder : Os().files.ContentFolders()) {
    const std::string candidate = JoinPath(folder, kind);
    if (Os().files.Exists(JoinPath(candidate, fileName))) return candidate;
  }
  return JoinPath(ProgramFolder(), kind);
}

}  // namespace pinewick
