/*
 * Checks how the widget deals with the desktop around it: its start-up entry, the web pages and
 * mail link it hands to the shell, and the percent-encoding behind that link. Tests that run the
 * program arrange os, call Start, act mostly through the tray, and read back registry values,
 * shell requests and message boxes. Seeding comes before Start because stored settings are read as
 * the widget is shown. A left click on the tray icon hides or shows the widget; hiding saves the
 * settings and showing restores them, so a test changes a stored value between the two clicks.
 */
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "app/maker_links.h"
#include "app/menu_tree.h"
#include "app/url_encode.h"

namespace pinewick::testing {
namespace {

constexpr const char* kBrowserKey = "Software\\Microsoft\\Internet Explorer\\Main";
constexpr const char* kWindowReuse = "AllowWindowReuse";

class ShellTest : public AppTest {
 protected:
  // Not every test here starts the program, so Finish depends on Started. The open-key check
  // follows it, so that it also covers what closing the program does to the registry.
  void TearDown() override {
    if (Started()) Finish();
    ExpectNoOpenRegistryKeys();
  }

  // Gives nullopt when the entry is missing. The entry is named after the executable's file name
  // without its extension, so a test that renames the program passes another name.
  std::optional<platform::RegValue> StartupEntry(const std::string& name = "pinewick") {
    return os.Registry().Get(kRunKey, name);
  }
};

// ---------------------------------------------------------------- start-up entry

TEST_F(ShellTest, UncheckingLoadAtStartupDeletesTheEntryAndCheckingWritesItAgain) {
  Start();
  // The Run value is a command line, so the path is expected inside double quotes; a space in a
  // folder name could otherwise split it.
  const std::string quoted = "\"" + std::string(TestFiles::kDefaultExecutable) + "\"";
  ASSERT_EQ(StartupEntry(), StringValue(quoted));
  // Cleared after Start so that the log holds only what the click writes, which must be a single
  // record.
  os.Registry().ClearLog();

  ChooseFromTrayMenu({"Settings", "Load at Startup"});
  EXPECT_FALSE(W().chbStartup->Checked());
  EXPECT_FALSE(StartupEntry().has_value());
  ASSERT_EQ(os.Registry().Log().size(), 1u);
  EXPECT_EQ(os.Registry().Log()[0].key, kRunKey);
  EXPECT_EQ(os.Registry().Log()[0].name, "pinewick");
  // A log record without a value stands for a deletion.
  EXPECT_FALSE(os.Registry().Log()[0].value.has_value());

  ChooseFromTrayMenu({"Settings", "Load at Startup"});
  EXPECT_TRUE(W().chbStartup->Checked());
  EXPECT_EQ(StartupEntry(), StringValue(quoted));
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ShellTest, EveryShowMakesTheEntryMatchTheStoredMark) {
  // A leftover entry together with an unchecked mark: the first show must delete the entry, not
  // leave or rewrite it.
  os.Registry().SetString(kRunKey, "pinewick", "stale");
  os.Registry().SetString(kSettingsKey, "chbStartup_Checked", "False");
  Start();
  EXPECT_FALSE(StartupEntry().has_value());

  // Checked while hidden: the next show writes the entry.
  os.Tray().LeftClick();
  // Written between the hide and the show: any earlier, and the hide's save would put the old mark
  // back.
  os.Registry().SetString(kSettingsKey, "chbStartup_Checked", "True");
  os.Tray().LeftClick();
  EXPECT_EQ(StartupEntry(), StringValue("\"" + std::string(TestFiles::kDefaultExecutable) + "\""));

  // Unchecked with no entry there: nothing to delete, nothing reported.
  os.Tray().LeftClick();
  os.Registry().SetString(kSettingsKey, "chbStartup_Checked", "False");
  os.Tray().LeftClick();
  // The show above deleted the entry written by the one before it, so only this second hide and
  // show meets an absent entry.
  os.Tray().LeftClick();
  os.Tray().LeftClick();
  EXPECT_FALSE(StartupEntry().has_value());
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ShellTest, AMovedExecutableRewritesTheEntryWithItsNewPathUnderItsOwnName) {
  const std::string moved = "D:\\Apps\\Count Down\\widget.exe";
  // The program's folder moves with the executable, so the skin and star are planted after this
  // call. Missing pictures would raise boxes and break the last check.
  os.Files().SetExecutablePath(moved);
  os.AddSkin("snow", MakeOpaquePng(200, 300, {240, 250, 255, 255}));
  os.Files().AddFile(os.Files().ExecutableFolder() + "star.png", MakeOpaquePng(20, 20, {255, 255, 200, 255}));
  os.Registry().SetString(kRunKey, "widget", "D:\\Old\\widget.exe");
  Start();
  EXPECT_EQ(StartupEntry("widget"), StringValue("\"D:\\Apps\\Count Down\\widget.exe\""));
  EXPECT_FALSE(StartupEntry("pinewick").has_value());
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(ShellTest, ARunKeyThatCannotBeMadeIsReportedAndCostsNoOtherValue) {
  // The failure must stay with the start-up entry: the font colour and due date restored in the
  // same show still have to arrive.
  os.Registry().FailCreateKey(kRunKey);
  os.Registry().SetString(kSettingsKey, "FontColor", "255");
  os.Registry().SetString(kSettingsKey, "NewYear1_Checked", "True");
  Start();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Failed to set data for 'pinewick'"});
  EXPECT_FALSE(os.Registry().KeyExists(kRunKey));
  EXPECT_EQ(W().Font().color, 0x0000FFu);
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 1, 1));
  EXPECT_TRUE(os.Window().Visible());

  // Unchecked, there is nothing to write and nothing to report.
  os.Tray().LeftClick();
  // The hide has just saved the settings, so this shows that the restored colour was not lost on
  // the way back.
  EXPECT_EQ(os.Registry().GetString(kSettingsKey, "FontColor"), "255");
  os.Registry().SetString(kSettingsKey, "chbStartup_Checked", "False");
  os.Tray().LeftClick();
  // Boxes add up over the whole test, so a count still at one means this show reported nothing.
  EXPECT_EQ(MessageTexts().size(), 1u);
  EXPECT_EQ(W().Font().color, 0x0000FFu);
  EXPECT_EQ(W().dDueDate, EncodeDate(2027, 1, 1));
}

TEST_F(ShellTest, WhereTheDesktopKeepsStartupEntriesTheyReplaceTheRunValue) {
  os.Shell().KeepStartupEntries();
  Start();
  // Here the path stands without the quotes that the Run value needs.
  const std::map<std::string, std::string> entry{{"pinewick", TestFiles::kDefaultExecutable}};
  EXPECT_EQ(os.Shell().StartupEntries(), entry);
  EXPECT_FALSE(os.Registry().KeyExists(kRunKey)) << "no Run value where the desktop does not read one";

  ChooseFromTrayMenu({"Settings", "Load at Startup"});
  EXPECT_TRUE(os.Shell().StartupEntries().empty());
  ChooseFromTrayMenu({"Settings", "Load at Startup"});
  EXPECT_EQ(os.Shell().StartupEntries(), entry);

  // The mark is checked at this point, so the next click tries to remove the entry and fails. The
  // shell's text is shown with a full stop added, and the mark stays unchecked in spite of the
  // failure.
  os.Shell().FailStartupEntries({30, "Read-only file system"});
  ChooseFromTrayMenu({"Settings", "Load at Startup"});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Read-only file system."});
  EXPECT_FALSE(W().chbStartup->Checked());
  EXPECT_TRUE(os.Window().Visible());
}

// ---------------------------------------------------------------- web pages

struct PageEntry {
  // Forms the first half of the test's name, so it must keep to letters, digits and underscores.
  const char* label;
  std::vector<std::string> menuPath;
  std::string address;
};

struct BrowserState {
  const char* label;
  bool keyExists;
  // nullopt: no value beforehand, either in an existing key or because the key itself is missing.
  std::optional<platform::RegValue> before;
  // What the value is while the shell has the request; nullopt: missing.
  std::optional<platform::RegValue> during;
};

// Both download entries lead to the same product page. Opened pages carry the query, while the
// mail text names the home page without it.
std::vector<PageEntry> PageEntries() {
  return {
      {"About", {"About..."}, std::string(kMakerHomePage) + "?t=1"},
      {"DownloadFirst", {"Download", kProductSnowGlobe}, std::string(kMakerProductPage) + "?t=1"},
      {"DownloadSecond", {"Download", kProductAdventCalendar}, std::string(kMakerProductPage) + "?t=1"},
  };
}

// Only a four-byte DWORD, or a missing value under an existing key, is switched to 0. A string or
// a DWORD record of eight bytes stays as it is during the request, and a missing key is not
// created for it.
std::vector<BrowserState> BrowserStates() {
  const platform::RegValue longDword{platform::RegType::kDword, {1, 0, 0, 0, 0, 0, 0, 0}};
  return {
      {"ReuseOn", true, DwordValue(1), DwordValue(0)},
      {"ReuseAllOnes", true, DwordValue(0xFFFFFFFF), DwordValue(0)},
      {"NoValue", true, std::nullopt, DwordValue(0)},
      {"NoKey", false, std::nullopt, std::nullopt},
      {"StringValue", true, StringValue("1"), StringValue("1")},
      {"LongDword", true, longDword, longDword},
  };
}

class WebPageTest : public ShellTest, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  // Returned by value because the list is a temporary; a reference into it would dangle.
  PageEntry Page() const { return PageEntries()[static_cast<std::size_t>(std::get<0>(GetParam()))]; }
  BrowserState Browser() const { return BrowserStates()[static_cast<std::size_t>(std::get<1>(GetParam()))]; }
};

TEST_P(WebPageTest, OpensThePageWithWindowReuseOffOnlyWhileItIsHandedOver) {
  const PageEntry page = Page();
  const BrowserState browser = Browser();
  if (browser.keyExists) os.Registry().CreateKey(kBrowserKey);
  if (browser.before) os.Registry().SetValue(kBrowserKey, kWindowReuse, *browser.before);
  Start();

  // Filled from inside the shell's open call, the moment at which the switched value can be seen.
  // It would stay nullopt if the callback did not run, which is also what the NoKey row expects,
  // so the request list is checked too.
  std::optional<platform::RegValue> during;
  os.Shell().OnOpen([&](const std::string&) { during = os.Registry().Get(kBrowserKey, kWindowReuse); });
  ChooseFromTrayMenu(page.menuPath);

  EXPECT_EQ(os.Shell().Requests(), std::vector<std::string>{page.address});
  EXPECT_EQ(during, browser.during);
  // Putting back means the exact earlier state: 0xFFFFFFFF returns as 0xFFFFFFFF, and a value that
  // was missing is missing again.
  EXPECT_EQ(os.Registry().Get(kBrowserKey, kWindowReuse), browser.before);
  EXPECT_EQ(os.Registry().KeyExists(kBrowserKey), browser.keyExists);
  EXPECT_TRUE(MessageTexts().empty());
}

// Three pages by six browser states make 18 tests. The ranges must follow the lengths of the two
// lists: operator[] checks no bounds, and a row added beyond the range would silently not run.
INSTANTIATE_TEST_SUITE_P(EntriesAndBrowserStates, WebPageTest,
                         ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 6)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& p) {
                           return std::string(PageEntries()[static_cast<std::size_t>(std::get<0>(p.param))].label) +
                                  "_" + BrowserStates()[static_cast<std::size_t>(std::get<1>(p.param))].label;
                         });

// Placeholders must never reach a real site: both lie under the reserved
// ".example" domain, the product page on the home page's site.
TEST_F(ShellTest, ThePageAddressesLieUnderAReservedExampleDomain) {
  const std::string home = kMakerHomePage;
  const std::string product = kMakerProductPage;
  const auto hostStart = home.find("://");
  ASSERT_NE(hostStart, std::string::npos);
  const std::string host = home.substr(hostStart + 3, home.find('/', hostStart + 3) - (hostStart + 3));
  const std::string tld = ".example";
  // Guards the unsigned subtraction below, which would wrap for a host shorter than the ending.
  ASSERT_GE(host.size(), tld.size());
  EXPECT_EQ(host.substr(host.size() - tld.size()), tld);
  // rfind from position 0 can match only at the very start, so this is a starts-with test.
  EXPECT_EQ(product.rfind(home, 0), 0u);
  EXPECT_NE(product, home);
}

// ---------------------------------------------------------------- tell a friend

// Percent-encoding as the mail link needs it, written out for the test.
std::string Encoded(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    // Without the cast a byte such as 0xE9 could be a negative char, and %02X would print it
    // sign-extended as FFFFFFE9.
    const auto c = static_cast<unsigned char>(ch);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    // Digits are not in this list, so '2' becomes "%32".
    if (letter || c == '*' || c == '-' || c == '.' || c == '@' || c == '_') {
      out += ch;
    } else {
      // Room for the percent sign, two hex digits and the terminating zero.
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

TEST_F(ShellTest, TellAFriendOpensTheMailLinkWithTheEncodedText) {
  Start();
  ChooseFromTrayMenu({"Tell a Friend..."});

  // Compared byte for byte: the spaces before some line breaks count, so ". \r\n" must arrive as
  // ".%20%0D%0A".
  const std::string text =
      "Good day!\r\n"
      "\r\n"
      "I am writing to let you know about a great program I've been using. \r\n"
      "It a Pinewick countdown. The program prominently displays the number of days remaining before Christmas "
      "right beneath the tree. \r\n"
      "It looks amazing, and it's free.\r\n"
      "You can find the Pinewick here:\r\n"
      "\r\n" +
      std::string(kMakerHomePage);
  const std::string prefix = "mailto:?subject=Pinewick%20for%20computer%20desktop&body=";
  ASSERT_EQ(os.Shell().Requests().size(), 1u);
  const std::string& link = os.Shell().Requests()[0];
  EXPECT_EQ(link, prefix + Encoded(text));
  // These literal pieces do not pass through Encoded, so a mistake in that helper cannot hide a
  // wrong link.
  EXPECT_EQ(link.rfind(prefix + "Good%20day%21%0D%0A%0D%0AI%20am%20writing", 0), 0u);
  EXPECT_NE(link.find("I%27ve%20been%20using.%20%0D%0AIt%20a%20Pinewick"), std::string::npos);
  EXPECT_NE(link.find("it%27s%20free.%0D%0AYou%20can%20find"), std::string::npos);
  // The home page closes the text, without its query.
  const std::string tail = "here%3A%0D%0A%0D%0A" + Encoded(kMakerHomePage);
  ASSERT_GE(link.size(), tail.size());
  EXPECT_EQ(link.substr(link.size() - tail.size()), tail);
  // No browser setting is touched for mail.
  EXPECT_FALSE(os.Registry().KeyExists(kBrowserKey));
  EXPECT_TRUE(MessageTexts().empty());
}

// ---------------------------------------------------------------- UrlEncode

struct EncodeCase {
  std::string text;
  std::string encoded;
};

// Tests a plain function, so it does without the fixture that runs the program.
class UrlEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(UrlEncodeTest, EncodesEveryByteButLettersAndFiveMarks) {
  EXPECT_EQ(UrlEncode(GetParam().text), GetParam().encoded);
}

// The rows sit on the edges of the rules: '[' is the byte after 'Z' and '`' the one before 'a', so
// both are escaped while "AZaz" passes. The last row gives its length, 5, so that the zero byte
// stays in the string; encoding must stop there and yield "ab".
INSTANTIATE_TEST_SUITE_P(
    Table, UrlEncodeTest,
    ::testing::Values(EncodeCase{"abc", "abc"}, EncodeCase{"a b", "a%20b"}, EncodeCase{"it's", "it%27s"},
                      EncodeCase{"2008", "%32%30%30%38"}, EncodeCase{"Ab-_.*", "Ab-_.*"}, EncodeCase{"@", "@"},
                      EncodeCase{"[`]", "%5B%60%5D"}, EncodeCase{"", ""}, EncodeCase{"\r\n", "%0D%0A"},
                      EncodeCase{"AZaz", "AZaz"}, EncodeCase{"?/:=&%+~", "%3F%2F%3A%3D%26%25%2B%7E"},
                      EncodeCase{"\xE9", "%E9"}, EncodeCase{"\xFF\x7F\x01", "%FF%7F%01"},
                      EncodeCase{std::string("ab\0cd", 5), "ab"}));

}  // namespace
}  // namespace pinewick::testing
