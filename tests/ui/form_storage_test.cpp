/*
 * Checks how a form's placement, menu marks and program values go to the registry and come back,
 * on a scripted test platform. Tests built on the fixture seed the section with Store or change
 * the menu, values and form. Show then drives the restore, and Hide, Close or Destroy the save,
 * unless a test calls the storage directly. Results are read from the registry's log, the message
 * boxes and the window's recorded calls. A Show or Restore has to come before any expected save,
 * since the storage saves nothing until it has restored once.
 */
#include "ui/form_storage.h"

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "support/saved_names.h"
#include "support/platform.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/menu_item.h"

namespace pinewick::ui {
namespace {

using testing::TestPlatform;
using Written = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kKeyPath = "Software\\Quillmark\\Pinewick";
// The storage joins the key path and its own name, "MainForm", into this key. Seeding and checking
// both go through it, so it must match what the constructor is given.
const std::string kSection = std::string(kKeyPath) + "\\MainForm";
constexpr int kDesignedLeft = 366;
constexpr int kDesignedTop = 211;
constexpr int kWidth = 396;
constexpr int kHeight = 353;
// The edges come to 366 + 396 = 762 and 211 + 353 = 564, the "366,211,762,564" that the save test
// expects.
constexpr platform::Rect kDesignedBounds{kDesignedLeft, kDesignedTop, kDesignedLeft + kWidth, kDesignedTop + kHeight};
constexpr int kSoundGroup = 1;
constexpr int kDueDateGroup = 5;

// The widget's window with the menu items whose marks are stored, the
// storage, and program values that its two handlers carry the way the main
// window does.
class FormStorageTest : public ::testing::Test {
 protected:
  // The defaults equal the fallbacks in RestoreValues, so a restore from an empty section leaves a
  // fresh set unchanged.
  struct ProgramValues {
    std::string foundPlace;
    std::int32_t weather = 0;
    std::string skin = "snow";
    std::string sound = "JingleBells";
  };

  // The menu is built first because StoredList looks its items up by name and keeps pointers to
  // them. Only the hide is wired to a save here; restoring on show and saving on destroy come from
  // the link to the form that the storage makes for itself.
  FormStorageTest() {
    BuildMenu();
    storage = std::make_unique<FormStorage>(app, form, kKeyPath, "MainForm", StoredList());
    storage->onRestorePlacement = [this] { RestoreValues(); };
    storage->onSavePlacement = [this] { SaveValues(); };
    form.OnHide = [this] { storage->Save(); };
    // This colour differs from the 0xFFFFFF that RestoreValues falls back to, so a test can tell
    // whether the restore handler ran at all.
    form.SetFont({"DS-Digital", 15, 0, 0x4080FF});
  }

  // The form is destroyed before the handles are counted, so a save made during destruction is
  // covered by the check too. Tests that destroy the form themselves reach this as a second
  // Destroy.
  void TearDown() override {
    form.Destroy();
    EXPECT_EQ(platform.Registry().OpenHandleCount(), 0) << "a registry key was left open";
    EXPECT_EQ(platform.Registry().BadCloseCount(), 0);
  }

  // The lookup is dereferenced unchecked, so the name must be one that BuildMenu adds.
  MenuItem& Item(const std::string& name) { return *menu.FindByName(name); }
  // Seeding does not show up in the registry's log: tests that seed "FormVersion" still expect
  // SaveCount to be 1 after one save.
  void Store(const std::string& name, const std::string& text) { platform.Registry().SetString(kSection, name, text); }
  // Replaces any text of that name by a number, the wrong type for this storage, which keeps even
  // its numbers as text.
  void StoreNumberTyped(const std::string& name) { platform.Registry().SetDword(kSection, name, 1); }

  // The section's changes in order, string values as their text.
  Written SectionWrites() {
    Written written;
    for (const testing::RegChange& change : platform.Registry().Log()) {
      EXPECT_EQ(change.key, kSection);
      // A change may carry no value, so that is tested before the type. A change that is not a
      // string fails the test but keeps its place in the list, so the order of the rest can still
      // be compared.
      const bool isString = change.value && change.value->type == platform::RegType::kString;
      EXPECT_TRUE(isString) << change.name << " was not written as a string";
      written.emplace_back(change.name, isString ? std::string(change.value->data.begin(), change.value->data.end())
                                                 : std::string("<not a string>"));
    }
    return written;
  }
  std::vector<std::string> WrittenNames() {
    std::vector<std::string> names;
    for (const auto& [name, text] : SectionWrites()) names.push_back(name);
    return names;
  }
  // Each save writes "FormVersion" once and before its other values, so counting that name counts
  // saves. A save that fails on it, or earlier, adds nothing.
  int SaveCount() {
    int count = 0;
    for (const testing::RegChange& change : platform.Registry().Log()) count += change.name == "FormVersion";
    return count;
  }
  // The log runs over several saves, so the loop goes to the end and the latest write wins. A name
  // never written gives the same empty text as one written empty.
  std::string LastWritten(const std::string& name) {
    std::string text;
    for (const auto& [written, value] : SectionWrites()) {
      if (written == name) text = value;
    }
    return text;
  }
  // Boxes pile up over the whole test, so an unchanged list after a second Show proves that no
  // further box came up.
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const testing::ShownMessageBox& box : platform.Dialogs().Boxes()) texts.push_back(box.text);
    return texts;
  }

  // The order of these members matters: app uses platform, form uses app, and storage uses app,
  // form and the items of menu. Destruction runs in reverse, so storage goes while the others
  // still exist.
  TestPlatform platform;
  Application app{platform.Table()};
  Form form{app, platform::WindowDesc{"Pinewick", kDesignedBounds, 32, 32}};
  MenuItem menu{"PopupMenu1", ""};
  std::unique_ptr<FormStorage> storage;
  ProgramValues values;

 private:
  // A negative group makes a plain check item, zero or more a radio item. The parent takes
  // ownership, so the work goes on through the reference it returns. The mark is set only once the
  // item sits among its siblings.
  MenuItem& Add(MenuItem& parent, std::string name, std::string caption, bool checked, int radioGroup = -1) {
    auto item = std::make_unique<MenuItem>(std::move(name), std::move(caption));
    item->autoCheck = true;
    if (radioGroup >= 0) {
      item->radioItem = true;
      item->groupIndex = radioGroup;
    }
    MenuItem& added = parent.Add(std::move(item));
    added.SetChecked(checked);
    return added;
  }

  void BuildMenu() {
    menu.Add(std::make_unique<MenuItem>("ShowHide1", "Show/Hide")).isDefault = true;
    MenuItem& dueDate = menu.Add(std::make_unique<MenuItem>("DueDate1", "Due Date"));
    // The item's name, not its caption, forms the value name, here
    // "ChristmasDecember2420071_Checked". Renaming an item would lose the mark a user has stored.
    Add(dueDate, "ChristmasDecember2420071", "Christmas - December 24 2008", false, kDueDateGroup);
    Add(dueDate, "Christmas1", "Christmas - December 25 2008", true, kDueDateGroup);
    Add(dueDate, "NewYear1", "New Year - January 1 2009", false, kDueDateGroup);
    Add(dueDate, "ChristmasJanuary71", "Julian Christmas - January 7 2009", false, kDueDateGroup);
    Add(dueDate, "MyEvent1", "My Event...", false, kDueDateGroup);
    MenuItem& sounds = menu.Add(std::make_unique<MenuItem>("Sounds1", "Sounds"));
    Add(sounds, "EveryHour1", "Every Hour", true, kSoundGroup);
    Add(sounds, "EveryHalfHour1", "Every Half Hour", false, kSoundGroup);
    Add(sounds, "Never1", "Never", false, kSoundGroup);
    MenuItem& settings = menu.Add(std::make_unique<MenuItem>("Settings1", "Settings"));
    Add(settings, "chbStartup", "Load at Startup", true);
    Add(settings, "OnTop1", "Always On Top", true);
    Add(settings, "DisplayShadow1", "Display Shadow", true);
    Add(settings, "ShowDays1", "Show Days Remaining", true);
    Add(settings, "ShowRandomStars1", "Show Stars", true);
    Add(settings, "GreetOnTheDay1", "Greet on the Day", true);
  }

  // This order is the order in which marks are written and restored, and it differs from the
  // menu's: "EveryHalfHour1" comes before "EveryHour1" here. In a radio group it decides which of
  // two stored marks survives.
  std::vector<StoredProperty> StoredList() {
    std::vector<StoredProperty> list;
    for (const char* name : {"chbStartup", "DisplayShadow1", "OnTop1", "ShowHide1", "EveryHalfHour1", "EveryHour1",
                             "Never1", "ShowRandomStars1", "Christmas1", "ChristmasJanuary71", "NewYear1",
                             "ChristmasDecember2420071", "ShowDays1", "GreetOnTheDay1", "MyEvent1"}) {
      list.push_back({&Item(name), "Checked"});
    }
    return list;
  }

  // Value by value, as the main window restores them.
  void RestoreValues() {
    // Each read is a step of its own, so a value of the wrong type costs only itself: its
    // assignment is skipped, the variable keeps what it held, and the next step still runs.
    storage->RestoreStep([&] { values.foundPlace = storage->ReadString("foundPlace", ""); });
    storage->RestoreStep([&] { values.weather = storage->ReadInteger("SelectedWeather", 0); });
    storage->RestoreStep([&] { values.skin = storage->ReadString("sSkinName", "snow"); });
    storage->RestoreStep([&] { values.sound = storage->ReadString("sSoundName", "JingleBells"); });
    // Work starts from the form's present font and is applied once at the end, so a part whose
    // step fails keeps its current setting.
    Font font = form.Font();
    storage->RestoreStep([&] { font.name = storage->ReadString("FontName", "DS-Digital"); });
    storage->RestoreStep([&] { font.size = storage->ReadInteger("FontSize", 15); });
    storage->RestoreStep([&] { font.color = static_cast<Color>(storage->ReadInteger("FontColor", 0xFFFFFF)); });
    // Only the low eight bits are kept: a stored 259 (0x103) gives 3, and -1 gives 255.
    storage->RestoreStep(
        [&] { font.style = static_cast<unsigned>(storage->ReadInteger("FontStyle", 0)) & 0xFFu; });
    form.SetFont(font);
  }

  // These eight values close each save, in this order. A write that fails ends the handler, so the
  // ones after it are not written.
  void SaveValues() {
    storage->WriteString("foundPlace", values.foundPlace);
    storage->WriteInteger("SelectedWeather", values.weather);
    storage->WriteString("sSkinName", values.skin);
    storage->WriteString("sSoundName", values.sound);
    storage->WriteString("FontName", form.Font().name);
    storage->WriteInteger("FontSize", form.Font().size);
    storage->WriteInteger("FontColor", static_cast<std::int32_t>(form.Font().color));
    storage->WriteInteger("FontStyle", static_cast<std::int32_t>(form.Font().style));
  }
};

// ---------------------------------------------------------------- saving

TEST_F(FormStorageTest, HideWritesTheThirtyValuesInOrder) {
  // Set before Show and unlike the usual 1280x1024 at 96, so the suffixes and "PixelsPerInch"
  // below must come from the screen itself.
  platform.Screen().SetSize(1600, 900);
  platform.Screen().SetPixelsPerInch(120);
  form.Show();
  // Checking this item clears "EveryHour1", its neighbour in the radio group, which is why that
  // mark is expected as "False".
  Item("Never1").SetChecked(true);
  values.foundPlace = "Oslo";
  values.weather = -3;
  values.skin = "white";
  form.SetFont({"Arial", 12, kFontBold | kFontItalic, 0x0000FF});
  form.Hide();

  // Nine values for version and placement come first, then fifteen marks in the order of
  // StoredList, then the eight from SaveValues, 32 in all. The positions are written twice, with
  // the resolution and without, so that a later run at another resolution finds the latest ones.
  const Written expected = {
      {"FormVersion", "0"},
      {"Flags", "0"},
      {"ShowCmd", "1"},
      {"PixelsPerInch", "120"},
      {"MinMaxPos(1600x900)", "-1,-1,-1,-1"},
      {"MinMaxPos", "-1,-1,-1,-1"},
      {"NormPos(1600x900)", "366,211,762,564"},
      {"NormPos", "366,211,762,564"},
      {"Visible", "0"},
      {"chbStartup_Checked", "True"},
      {"DisplayShadow1_Checked", "True"},
      {"OnTop1_Checked", "True"},
      {"ShowHide1_Checked", "False"},
      {"EveryHalfHour1_Checked", "False"},
      {"EveryHour1_Checked", "False"},
      {"Never1_Checked", "True"},
      {"ShowRandomStars1_Checked", "True"},
      {"Christmas1_Checked", "True"},
      {"ChristmasJanuary71_Checked", "False"},
      {"NewYear1_Checked", "False"},
      {"ChristmasDecember2420071_Checked", "False"},
      {"ShowDays1_Checked", "True"},
      {"GreetOnTheDay1_Checked", "True"},
      {"MyEvent1_Checked", "False"},
      {"foundPlace", "Oslo"},
      {"SelectedWeather", "-3"},
      {"sSkinName", "white"},
      {"sSoundName", "JingleBells"},
      {"FontName", "Arial"},
      {"FontSize", "12"},
      {"FontColor", "255"},
      {"FontStyle", "3"},
  };
  EXPECT_EQ(SectionWrites(), expected);
  // As many names in the key as writes in the log, so no value was written twice.
  EXPECT_EQ(platform.Registry().ValueNames(kSection).size(), expected.size());
  EXPECT_TRUE(storage->Saved());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FormStorageTest, SavedShowCommandSaysMinimizedWhileTheApplicationIs) {
  struct Case {
    bool appMinimized;
    platform::WindowState state;
    const char* showCmd;
  };
  // A minimized application decides the command whatever state the window is in; only otherwise
  // does the window's own state count.
  const Case cases[] = {
      {false, platform::WindowState::kNormal, "1"},
      {false, platform::WindowState::kMaximized, "3"},
      {true, platform::WindowState::kNormal, "2"},
      {true, platform::WindowState::kMaximized, "2"},
  };
  form.Show();
  for (const Case& c : cases) {
    platform.AppWindow().SetMinimized(c.appMinimized);
    platform.Window().SetState(c.state);
    // Saving directly leaves the form shown, so one window can go through all the cases.
    // LastWritten then picks the newest save.
    storage->Save();
    EXPECT_EQ(LastWritten("ShowCmd"), c.showCmd) << "minimized " << c.appMinimized;
  }
}

// The action is a plain function pointer, so the lambdas in the table cannot capture anything. The
// count covers all saves of the test, and the text is the last "Visible" written.
struct VisibleCase {
  const char* label;
  void (*act)(Form& form);
  int saves;
  const char* visible;
};

// GoogleTest finds this by the parameter's type and prints the label instead of the raw bytes of
// the struct.
void PrintTo(const VisibleCase& c, std::ostream* out) { *out << c.label; }

class VisibleMarkTest : public FormStorageTest, public ::testing::WithParamInterface<VisibleCase> {};

// The mark tells which path made the save, not whether the window can be seen: WriteFailureTest
// gets "1" from a form that is already hidden, because there the destroy hook does the saving.
TEST_P(VisibleMarkTest, OnlyTheDestroyHookWritesOne) {
  form.Show();
  GetParam().act(form);
  EXPECT_EQ(SaveCount(), GetParam().saves);
  EXPECT_EQ(LastWritten("Visible"), GetParam().visible);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, VisibleMarkTest,
    ::testing::Values(VisibleCase{"Hide", [](Form& f) { f.Hide(); }, 1, "0"},
                      VisibleCase{"CloseQuery", [](Form& f) { f.Close(); }, 1, "0"},
                      // Destroying a visible window hides it first; that save is enough.
                      VisibleCase{"DestroyVisible", [](Form& f) { f.Destroy(); }, 1, "0"},
                      VisibleCase{"DestroyAfterHide",
                                  [](Form& f) {
                                    // The hide saves and notes it, so the destroy that follows
                                    // adds no second save.
                                    f.Hide();
                                    f.Destroy();
                                  },
                                  1, "0"},
                      // A hide that saved nothing leaves the save to the destroy hook.
                      VisibleCase{"DestroyWithNothingSaved",
                                  [](Form& f) {
                                    // Without this handler the hide inside Destroy saves nothing,
                                    // and the destroy hook finds the save still to be done.
                                    f.OnHide = nullptr;
                                    f.Destroy();
                                  },
                                  1, "1"}),
    [](const ::testing::TestParamInfo<VisibleCase>& param) { return std::string(param.param.label); });

// The form is never shown here, so nothing has been restored. A save at this point would put the
// designed values over those a user had stored.
TEST_F(FormStorageTest, NothingIsSavedBeforeTheFirstRestore) {
  storage->Save();
  form.Close();
  form.Destroy();
  EXPECT_FALSE(storage->Restored());
  EXPECT_FALSE(storage->Saved());
  EXPECT_FALSE(platform.Registry().KeyExists(kKeyPath));
  EXPECT_TRUE(platform.Registry().Log().empty());
  EXPECT_TRUE(app.Terminated()) << "the close goes on";
}

// The names are those expected in the log when the save stops, in writing order and without the
// one that failed.
struct WriteFailureCase {
  const char* label;
  void (*inject)(testing::TestRegistry& registry);
  const char* box;
  std::vector<std::string> writtenBefore;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.label; }

class WriteFailureTest : public FormStorageTest, public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(WriteFailureTest, ReportsAndSkipsTheRestOfTheSave) {
  // The failure goes in after Show, so the restore is undisturbed and the one box expected comes
  // from the save.
  form.Show();
  GetParam().inject(platform.Registry());
  form.Hide();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{GetParam().box});
  EXPECT_EQ(WrittenNames(), GetParam().writtenBefore);
  EXPECT_FALSE(storage->Saved());
  EXPECT_FALSE(form.Visible()) << "the hide goes on";
  EXPECT_FALSE(platform.Window().Visible());

  // The failed save is not noted, so destruction saves once the registry takes it.
  platform.Registry().ClearFailures();
  form.Destroy();
  // The "1" shows that the destroy hook made this save, and "FontStyle", the last value of all,
  // shows that it ran to the end.
  EXPECT_EQ(LastWritten("Visible"), "1");
  EXPECT_EQ(LastWritten("FontStyle"), "0");
}

// One failure for each stage of a save: opening the section, the placement, the marks and the
// program values. The message about the key names only its last part, "MainForm", not the whole
// path.
INSTANTIATE_TEST_SUITE_P(
    Saves, WriteFailureTest,
    ::testing::Values(
        WriteFailureCase{"MissingSection", [](testing::TestRegistry& r) { r.FailCreateKey(kSection); },
                         "Failed to create key MainForm.", {}},
        WriteFailureCase{"Placement", [](testing::TestRegistry& r) { r.FailWrite("ShowCmd"); },
                         "Failed to set data for 'ShowCmd'", testing::SavedNamesBefore("ShowCmd")},
        WriteFailureCase{"Mark", [](testing::TestRegistry& r) { r.FailWrite("OnTop1_Checked"); },
                         "Failed to set data for 'OnTop1_Checked'",
                         testing::SavedNamesBefore("OnTop1_Checked")},
        WriteFailureCase{"ProgramValue", [](testing::TestRegistry& r) { r.FailWrite("FontName"); },
                         "Failed to set data for 'FontName'",
                         testing::SavedNamesBefore("FontName")}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& param) { return std::string(param.param.label); });

// "FormVersion" is the first value written, so the save fails at once, and still the close goes
// through to the end of the application.
TEST_F(FormStorageTest, AFailingSaveDoesNotKeepTheWindowFromClosing) {
  form.Show();
  platform.Registry().FailWrite("FormVersion");
  form.Close();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Failed to set data for 'FormVersion'"});
  EXPECT_TRUE(app.Terminated());
}

// ---------------------------------------------------------------- restoring

TEST_F(FormStorageTest, FirstRestoreCreatesOnlyTheKeyAndKeepsTheDesign) {
  // Nothing is stored, so this restore has only designed values and fallbacks to work with.
  form.Show();
  EXPECT_TRUE(platform.Registry().KeyExists(kKeyPath));
  // Only the program's own key is created by a restore; the section below it comes with the first
  // save.
  EXPECT_TRUE(platform.Registry().SubKeyNames(kKeyPath).empty());
  EXPECT_TRUE(platform.Registry().ValueNames(kKeyPath).empty());
  EXPECT_TRUE(platform.Registry().Log().empty());
  EXPECT_TRUE(platform.Window().PlacementCalls().empty());
  EXPECT_EQ(platform.Window().Bounds(), kDesignedBounds);
  EXPECT_TRUE(storage->Restored());
  EXPECT_FALSE(storage->Saved());
  EXPECT_TRUE(Item("chbStartup").Checked());
  EXPECT_TRUE(Item("EveryHour1").Checked());
  EXPECT_TRUE(Item("Christmas1").Checked());
  EXPECT_FALSE(Item("Never1").Checked());
  EXPECT_EQ(values.skin, "snow");
  EXPECT_EQ(values.sound, "JingleBells");
  // The name and size match the design, but the colour is the handler's fallback and not the
  // designed 0x4080FF: the handler runs even when there is no section.
  EXPECT_EQ(form.Font(), (Font{"DS-Digital", 15, 0, 0xFFFFFF}));
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(FormStorageTest, HideAndShowBringBackWhatWasSaved) {
  form.Show();
  Item("Never1").SetChecked(true);
  Item("OnTop1").SetChecked(false);
  // Each value differs from its default, so a fallback cannot pass for a restored value.
  values = {"Oslo", 42, "white", "Bells"};
  form.SetFont({"Arial", 9, kFontUnderline, 0x123456});
  form.Hide();

  // Everything is moved away from the saved state before the second Show. Checking "EveryHour1"
  // clears "Never1", so the marks below come out right only if the restore sets them again.
  Item("EveryHour1").SetChecked(true);
  Item("OnTop1").SetChecked(true);
  values = {};
  form.SetFont({});
  form.Show();

  EXPECT_TRUE(Item("Never1").Checked());
  EXPECT_FALSE(Item("EveryHour1").Checked());
  EXPECT_FALSE(Item("OnTop1").Checked());
  EXPECT_EQ(values.foundPlace, "Oslo");
  EXPECT_EQ(values.weather, 42);
  EXPECT_EQ(values.skin, "white");
  EXPECT_EQ(values.sound, "Bells");
  EXPECT_EQ(form.Font(), (Font{"Arial", 9, kFontUnderline, 0x123456}));
  EXPECT_EQ(platform.Window().Bounds(), kDesignedBounds);
  EXPECT_FALSE(storage->Saved()) << "each restore clears the saved mark";
}

TEST_F(FormStorageTest, MarksRestoreOnlyFromTrueOrFalse) {
  struct Case {
    const char* stored;
    bool before;
    bool after;
  };
  // Case and surrounding white space do not matter, and any other text leaves the mark as it was.
  // "1" starts unchecked and "0" checked, so taking either for a truth value would show.
  const Case cases[] = {
      {"true", false, true},     {"TRUE", false, true},   {" True ", false, true}, {"\tFALSE\r\n", true, false},
      {"false", true, false},    {"1", false, false},     {"yes", true, true},     {"", true, true},
      {"Truely", false, false},  {"0", true, true},
  };
  form.Show();
  MenuItem& item = Item("DisplayShadow1");
  for (const Case& c : cases) {
    item.SetChecked(c.before);
    Store("DisplayShadow1_Checked", c.stored);
    storage->Restore();
    EXPECT_EQ(item.Checked(), c.after) << '"' << c.stored << '"';
  }
}

// The later mark is the later one in StoredList, not in the menu: "ChristmasDecember2420071"
// stands before "Christmas1" in the menu but after it in the list, and so it wins.
TEST_F(FormStorageTest, RadioGroupsKeepTheLaterOfTwoStoredMarks) {
  Store("EveryHour1_Checked", "True");
  Store("Never1_Checked", "True");
  Store("Christmas1_Checked", "True");
  Store("ChristmasDecember2420071_Checked", "True");
  form.Show();
  EXPECT_FALSE(Item("EveryHour1").Checked());
  EXPECT_FALSE(Item("EveryHalfHour1").Checked());
  EXPECT_TRUE(Item("Never1").Checked());
  EXPECT_FALSE(Item("Christmas1").Checked());
  EXPECT_TRUE(Item("ChristmasDecember2420071").Checked());
  EXPECT_FALSE(Item("NewYear1").Checked());
}

// Storing "False" clears an item without checking a neighbour, so a radio group can end with no
// mark. "Christmas1" is the one that changes, being checked by design.
TEST_F(FormStorageTest, AllDueDatesStoredFalseLeaveNoneChecked) {
  for (const char* name : {"Christmas1", "ChristmasJanuary71", "NewYear1", "ChristmasDecember2420071"}) {
    Store(std::string(name) + "_Checked", "False");
  }
  form.Show();
  for (const char* name : {"Christmas1", "ChristmasJanuary71", "NewYear1", "ChristmasDecember2420071"}) {
    EXPECT_FALSE(Item(name).Checked()) << name;
  }
}

// The section's contents before Show, followed by what the window should be given. Positions of -1
// are what it gets when no minimized or maximized position is stored.
struct PlacementCase {
  const char* label;
  Written stored;
  std::optional<platform::Rect> normal;  // nullopt: no placement is applied
  platform::Point minPosition{-1, -1};
  platform::Point maxPosition{-1, -1};
  std::uint32_t flags = 0;
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.label; }

class PlacementTest : public FormStorageTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, AppliesTheStoredTopLeftCorner) {
  const PlacementCase& c = GetParam();
  for (const auto& [name, text] : c.stored) Store(name, text);
  form.Show();
  const std::vector<platform::Placement>& calls = platform.Window().PlacementCalls();
  if (!c.normal) {
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(platform.Window().Bounds(), kDesignedBounds);
    return;
  }
  // An assertion that ends the test, because the next lines read calls[0].
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].normalPosition, *c.normal);
  EXPECT_EQ(calls[0].minPosition, c.minPosition);
  EXPECT_EQ(calls[0].maxPosition, c.maxPosition);
  // The stored flags mean nothing to the window; they are kept as they were.
  form.Hide();
  EXPECT_EQ(LastWritten("Flags"), std::to_string(c.flags));
}

// Only the corner comes from the stored text and the size is the designed one, so "100,200,5,5" is
// expected as {100, 200, 496, 553}.
constexpr platform::Rect At(int left, int top) { return {left, top, left + kWidth, top + kHeight}; }

// The test screen is 1280x1024 at 96 pixels per inch, so values with that suffix win over plain
// ones unless they are empty. A stored "MinMaxPos" is enough for a placement to be applied, with
// the designed bounds as its normal rectangle. A different density drops the placement, while one
// that is no number does not count as different.
INSTANTIATE_TEST_SUITE_P(
    Restores, PlacementTest,
    ::testing::Values(
        PlacementCase{"StoredSizeIgnored", {{"NormPos", "100,200,5,5"}}, At(100, 200)},
        PlacementCase{"CurrentResolutionFirst",
                      {{"NormPos(1280x1024)", "10,20,0,0"}, {"NormPos", "100,200,0,0"}},
                      At(10, 20)},
        PlacementCase{"UnseenResolutionTakesTheLatest",
                      {{"NormPos(800x600)", "10,20,0,0"}, {"NormPos", "100,200,0,0"}},
                      At(100, 200)},
        PlacementCase{"EmptySuffixedValue", {{"NormPos(1280x1024)", ""}, {"NormPos", "100,200"}}, At(100, 200)},
        PlacementCase{"SpacesAndCommas", {{"NormPos", " 100 ,, 200 "}}, At(100, 200)},
        PlacementCase{"NonNumericWordIsZero", {{"NormPos", "x,200,1,1"}}, At(0, 200)},
        PlacementCase{"MinMaxOnly", {{"MinMaxPos", "1,2,3,4"}}, kDesignedBounds, {1, 2}, {3, 4}},
        PlacementCase{"MinMaxSuffixed",
                      {{"MinMaxPos(1280x1024)", "5,6,7,8"}, {"MinMaxPos", "1,2,3,4"}, {"NormPos", "100,200"}},
                      At(100, 200),
                      {5, 6},
                      {7, 8}},
        PlacementCase{"Flags", {{"NormPos", "100,200"}, {"Flags", "2"}}, At(100, 200), {-1, -1}, {-1, -1}, 2},
        PlacementCase{"SamePixelsPerInch", {{"NormPos", "100,200"}, {"PixelsPerInch", "96"}}, At(100, 200)},
        PlacementCase{"PixelsPerInchNotANumber", {{"NormPos", "100,200"}, {"PixelsPerInch", "many"}}, At(100, 200)},
        PlacementCase{"OtherPixelsPerInch", {{"NormPos", "100,200"}, {"PixelsPerInch", "120"}}, std::nullopt},
        PlacementCase{"NothingStored", {{"ShowCmd", "1"}}, std::nullopt},
        PlacementCase{"OnlyEmptyTexts", {{"NormPos", ""}, {"MinMaxPos", ""}}, std::nullopt}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return std::string(param.param.label); });

// A density of 120 against the platform's 96 discards the position only; marks and program values
// do not depend on it.
TEST_F(FormStorageTest, OtherPixelsPerInchStillRestoresMarksAndValues) {
  Store("NormPos", "100,200,0,0");
  Store("PixelsPerInch", "120");
  Store("OnTop1_Checked", "False");
  Store("sSoundName", "Bells");
  form.Show();
  EXPECT_TRUE(platform.Window().PlacementCalls().empty());
  EXPECT_FALSE(Item("OnTop1").Checked());
  EXPECT_EQ(values.sound, "Bells");
}

TEST_F(FormStorageTest, EveryStoredShowCommandRestoresANormalWindow) {
  form.Show();
  // "3" is what a maximized window saves and "2" what a minimized application saves, yet neither
  // brings that state back. Texts that are no number or no known command are to have no effect
  // either.
  for (const char* stored : {"2", "3", "6", "7", "1", "abc", "5", "-1"}) {
    Store("ShowCmd", stored);
    storage->Restore();
    EXPECT_EQ(platform.Window().State(), platform::WindowState::kNormal) << stored;
  }
  form.Hide();
  EXPECT_EQ(LastWritten("ShowCmd"), "1");
}

// A negative version stops the restore before marks, placement and the program's handler. It still
// counts as a restore, since otherwise no later save would be let through.
TEST_F(FormStorageTest, NegativeFormVersionRestoresNothing) {
  Store("FormVersion", "-1");
  Store("NormPos", "100,200,0,0");
  Store("ShowCmd", "3");
  Store("OnTop1_Checked", "False");
  Store("foundPlace", "Oslo");
  form.Show();
  EXPECT_TRUE(platform.Window().PlacementCalls().empty());
  EXPECT_TRUE(platform.Window().StateCalls().empty());
  EXPECT_TRUE(Item("OnTop1").Checked());
  EXPECT_EQ(values.foundPlace, "");
  EXPECT_EQ(form.Font().color, 0x4080FFu) << "the designed font stays";
  EXPECT_TRUE(storage->Restored()) << "saves are allowed";
  EXPECT_TRUE(BoxTexts().empty());

  // This save replaces the -1 by "0" and writes the current marks over the stored ones, so the
  // next restore reads the section in full.
  form.Hide();
  EXPECT_EQ(LastWritten("FormVersion"), "0");
  EXPECT_EQ(LastWritten("OnTop1_Checked"), "True");
  EXPECT_EQ(SaveCount(), 1);
}

TEST_F(FormStorageTest, FormVersionThatIsNotANumberCountsAsZero) {
  // Text that is no number reads as 0, which is not negative, so the rest is restored.
  Store("FormVersion", "new");
  Store("OnTop1_Checked", "False");
  form.Show();
  EXPECT_FALSE(Item("OnTop1").Checked());
}

// A value stored as a number where text belongs, among a full set of the
// user's values.
struct WrongTypeCase {
  // Names the registry value that is given the wrong type.
  const char* name;
  // False for "ShowCmd" and the menu marks, whose wrong type is passed over without a message.
  bool reported;
};

void PrintTo(const WrongTypeCase& c, std::ostream* out) { *out << c.name; }

class WrongTypeTest : public FormStorageTest, public ::testing::WithParamInterface<WrongTypeCase> {};

// One value at a time is spoiled. The restore must fall back for that value alone, and the next
// save must replace it by valid text.
TEST_P(WrongTypeTest, CostsNoOtherValueAndIsWrittenBackValid) {
  const WrongTypeCase& c = GetParam();
  const std::string bad = c.name;
  const Written stored = {{"FormVersion", "0"},
                          {"Flags", "0"},
                          {"ShowCmd", "1"},
                          {"PixelsPerInch", "96"},
                          {"MinMaxPos(1280x1024)", "1,2,3,4"},
                          {"NormPos", "100,200,0,0"},
                          {"OnTop1_Checked", "False"},
                          {"foundPlace", "Oslo"},
                          {"sSoundName", "Bells"},
                          {"FontName", "Arial"},
                          {"FontSize", "40"}};
  for (const auto& [name, text] : stored) Store(name, text);
  // Comes after the loop, as storing the text later would undo the wrong type.
  StoreNumberTyped(bad);
  form.Show();

  const std::vector<std::string> expectedBoxes =
      c.reported ? std::vector<std::string>{"Invalid data type for '" + bad + "'"} : std::vector<std::string>{};
  EXPECT_EQ(BoxTexts(), expectedBoxes);
  EXPECT_TRUE(form.Visible()) << "the show goes on";
  EXPECT_TRUE(storage->Restored());
  // A spoiled value yields the designed or fallback setting and the others keep what was stored.
  // With "FontSize" spoiled, for example, the size is 15 while the left edge is still 100 and the
  // font name "Arial".
  EXPECT_EQ(form.Bounds().left, bad == "NormPos" ? kDesignedLeft : 100);
  EXPECT_EQ(Item("OnTop1").Checked(), bad == "OnTop1_Checked") << "designed checked, stored unchecked";
  EXPECT_EQ(values.foundPlace, bad == "foundPlace" ? "" : "Oslo");
  EXPECT_EQ(values.sound, bad == "sSoundName" ? "JingleBells" : "Bells");
  EXPECT_EQ(form.Font().name, bad == "FontName" ? "DS-Digital" : "Arial");
  EXPECT_EQ(form.Font().size, bad == "FontSize" ? 15 : 40);

  form.Hide();
  EXPECT_EQ(SaveCount(), 1);
  for (const auto& [name, text] : stored) {
    // The normal position is seeded as "100,200,0,0" but saved with the window's real edges,
    // "100,200,496,553", so the positions are left out of the comparison.
    if (name != bad && name != "NormPos" && name != "MinMaxPos(1280x1024)") {
      EXPECT_EQ(platform.Registry().GetString(kSection, name), text) << name << " written back unchanged";
    }
  }
  EXPECT_EQ(platform.Registry().GetString(kSection, bad), LastWritten(bad)) << "rewritten as text";

  // The save has turned the value into text, so this second restore has nothing to report and the
  // list holds the same boxes as before.
  form.Show();
  EXPECT_EQ(BoxTexts(), expectedBoxes) << "the box does not come back";
}

INSTANTIATE_TEST_SUITE_P(
    Restores, WrongTypeTest,
    ::testing::Values(WrongTypeCase{"FormVersion", true}, WrongTypeCase{"Flags", true},
                      WrongTypeCase{"MinMaxPos(1280x1024)", true}, WrongTypeCase{"NormPos", true},
                      WrongTypeCase{"PixelsPerInch", true}, WrongTypeCase{"ShowCmd", false},
                      WrongTypeCase{"OnTop1_Checked", false}, WrongTypeCase{"foundPlace", true},
                      WrongTypeCase{"sSoundName", true}, WrongTypeCase{"FontName", true},
                      WrongTypeCase{"FontSize", true}),
    [](const ::testing::TestParamInfo<WrongTypeCase>& param) {
      // GoogleTest takes only letters, digits and underscores in a test name, so
      // "MinMaxPos(1280x1024)" becomes "MinMaxPos1280x1024". The cast is there because
      // std::isalnum is undefined for negative char values.
      std::string name;
      for (const char ch : std::string(param.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      }
      return name;
    });

TEST_F(FormStorageTest, SeveralUnusableValuesShareOneBoxALineEach) {
  Store("foundPlace", "Oslo");
  // The lines of the box follow the order of reading, not of storing: the placement comes before
  // the program's handler, which reads the sound before the font size.
  for (const char* name : {"NormPos", "sSoundName", "FontSize"}) StoreNumberTyped(name);
  form.Show();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid data type for 'NormPos'\n"
                                                 "Invalid data type for 'sSoundName'\n"
                                                 "Invalid data type for 'FontSize'"});
  EXPECT_EQ(values.foundPlace, "Oslo");
}

TEST_F(FormStorageTest, AFailedRestoreAfterAGoodOneKeepsSavesAllowed) {
  form.Show();
  form.Hide();
  // Spoils the version after one good round trip, so the second restore starts from a storage that
  // has already restored and saved.
  StoreNumberTyped("FormVersion");
  form.Show();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Invalid data type for 'FormVersion'"});
  EXPECT_TRUE(storage->Restored());
  EXPECT_FALSE(storage->Saved());
  form.Hide();
  // One save from each hide; the second also puts the version back as text.
  EXPECT_EQ(SaveCount(), 2);
  EXPECT_EQ(platform.Registry().GetString(kSection, "FormVersion"), "0");
}

TEST_F(FormStorageTest, ASaveInsideTheRestoreUsesItsOwnKey) {
  form.Show();
  form.Hide();
  Store("foundPlace", "Oslo");
  std::string readAfterSave;
  // Takes the place of RestoreValues, while SaveValues still serves the save. The handler refers
  // to a local variable, so the form must not be shown again once the test body ends; TearDown
  // only destroys it.
  storage->onRestorePlacement = [&] {
    // Read before the save, because the save writes values.foundPlace back and would otherwise
    // store an empty text over "Oslo". The fallback "?" would betray a read that found nothing.
    values.foundPlace = storage->ReadString("foundPlace", "?");
    // A hide from the nested loop of a message box saves in the middle of the restore.
    storage->Save();
    // This read works only if the inner save left the restore's own key open.
    readAfterSave = storage->ReadString("foundPlace", "?");
  };
  // Drops the save of the first hide, so the one counted below is the save inside the restore.
  platform.Registry().ClearLog();
  form.Show();
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(SaveCount(), 1);
  EXPECT_EQ(LastWritten("foundPlace"), "Oslo");
  EXPECT_EQ(readAfterSave, "Oslo");
  // The restore has to clear the saved mark before it calls the handler; clearing it afterwards
  // would wipe out the note of the inner save.
  EXPECT_TRUE(storage->Saved());
}

// ---------------------------------------------------------------- values

TEST(ParseIntegerTest, TakesSignedDecimalTextOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> number;
  };
  // Blanks are accepted in front but not behind: "  15" is 15 and "15 " is refused. One step past
  // either end of the 32-bit range gives no number, neither wrapped nor cut to the limit.
  const Case cases[] = {
      {"0", 0},
      {"-1", -1},
      {"+7", 7},
      {"  15", 15},
      {"16777215", 16777215},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"15 ", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"twelve", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.number) << '"' << c.text << '"';
}

// The form is not shown, so no restore is under way that could lend its open key.
TEST_F(FormStorageTest, ValueOperationsOutsideARestoreOpenTheKeyThemselves) {
  Store("FontSize", "big");
  Store("FontColor", "255");
  // Text that is no number gives the fallback, just as a missing value does.
  EXPECT_EQ(storage->ReadInteger("FontSize", 15), 15);
  EXPECT_EQ(storage->ReadInteger("FontColor", 0), 255);
  EXPECT_EQ(storage->ReadInteger("Missing", -4), -4);
  EXPECT_EQ(storage->ReadString("Missing", "fallback"), "fallback");
  storage->WriteInteger("FontStyle", 3);
  EXPECT_EQ(platform.Registry().GetString(kSection, "FontStyle"), "3");
  StoreNumberTyped("Typed");
  // Outside a RestoreStep nobody catches the error for a wrong type, so it reaches the caller.
  EXPECT_THROW((void)storage->ReadInteger("Typed", 0), Error);
}

TEST(FormStorageSetupTest, RefusesPropertiesMenuItemsDoNotStore) {
  TestPlatform platform;
  Application app{platform.Table()};
  Form form{app, platform::WindowDesc{"Pinewick", kDesignedBounds, 32, 32}};
  MenuItem item{"OnTop1", "Always On Top"};
  // Only "Checked" of an existing item can be stored; a different property or a null item is
  // refused while the storage is being built.
  EXPECT_THROW(FormStorage(app, form, kKeyPath, "MainForm", {{&item, "Caption"}}), std::invalid_argument);
  EXPECT_THROW(FormStorage(app, form, kKeyPath, "MainForm", {{nullptr, "Checked"}}), std::invalid_argument);

  // A refused list leaves the one the storage had.
  FormStorage storage(app, form, kKeyPath, "MainForm");
  storage.SetStoredProps({{&item, "Checked"}});
  // The refused list must not replace the old one, not even in part, so the save below still
  // writes the mark of the item.
  EXPECT_THROW(storage.SetStoredProps({{&item, "Visible"}}), std::invalid_argument);
  // Needed for its restore, without which the save would do nothing.
  form.Show();
  storage.Save();
  EXPECT_EQ(platform.Registry().GetString(kSection, "OnTop1_Checked"), "False");
  // The storage is declared after the form and so goes first at the end of the scope. Destroying
  // the form here runs its hooks while the storage still exists.
  form.Destroy();
}

}  // namespace
}  // namespace pinewick::ui
