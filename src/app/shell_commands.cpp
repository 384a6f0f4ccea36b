/*
 * Carries out the menu commands that reach outside the widget: the startup entry, web pages and a
 * mail to a friend. The handlers build an address or a program name and pass it to the shell or
 * the registry. Both web commands go through OpenWebPage, which changes a browser setting around
 * the call and then puts it back.
 */
#include <optional>

#include "app/file_names.h"
#include "app/maker_links.h"
#include "app/uFrmOrvelCountdownClock.h"
#include "app/url_encode.h"
#include "base/error.h"
#include "ui/media_player.h"
#include "ui/registry.h"

namespace pinewick {

namespace {

constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kBrowserKey = "Software\\Microsoft\\Internet Explorer\\Main";
constexpr const char* kWindowReuse = "AllowWindowReuse";

constexpr const char* kMailLink = "mailto:?subject=Pinewick%20for%20computer%20desktop&body=";

// Each entry ends in CR LF, so an empty string becomes a blank line; the home page address closes
// the text with no line break after it.
std::string MailText() {
  static constexpr const char* kLines[] = {
      "Good day!",
      "",
      "I am writing to let you know about a great program I've been using. ",
      "It a Pinewick countdown. The program prominently displays the number of days remaining before Christmas "
      "right beneath the tree. ",
      "It looks amazing, and it's free.",
      "You can find the Pinewick here:",
      "",
  };
  std::string text;
  for (const char* line : kLines) text += std::string(line) + "\r\n";
  return text + kMakerHomePage;
}

}  // namespace

// Also called at the end of restoring the settings, so it brings the entry into line with the
// check mark instead of toggling anything.
void TfrmOrvelCountdownClock::chbStartupClick(ui::MenuItem&) {
  const std::string path = Os().files.ExecutablePath();
  if (Os().shell.KeepsStartupEntries()) {
    if (auto failure = Os().shell.SetStartupEntry(ProgramName(path), path, chbStartup->Checked())) {
      throw Error(ui::FailureText(*failure));
    }
    return;
  }
  ui::RegistryKey run(Os().registry, kRunKey, true, ui::KeyAccess::kReadWrite);
  if (chbStartup->Checked()) {
    // Quoted: an unquoted path with spaces lets another program start in its place.
    run.WriteString(ProgramName(path), "\"" + path + "\"");
  } else {
    run.DeleteValue(ProgramName(path));
  }
}

void TfrmOrvelCountdownClock::OpenWebPage(const std::string& address) {
  // Window reuse is turned off only while the page is handed over. A missing
  // browser key, or a value that cannot be read, leaves everything as it is
  // and the page still opens.
  ui::RegistryKey browser(Os().registry, kBrowserKey, false, ui::KeyAccess::kReadWrite);
  // Once `overridden` is set, an empty `former` means the value did not exist, so it is deleted
  // afterwards and not written back.
  bool overridden = false;
  std::optional<std::int32_t> former;
  if (browser.IsOpen()) {
    try {
      if (browser.ValueExists(kWindowReuse)) former = browser.ReadInteger(kWindowReuse);
      browser.WriteInteger(kWindowReuse, 0);
      overridden = true;
    } catch (const Error&) {
      overridden = false;
    }
  }
  Os().shell.Open(address);
  if (!overridden) return;
  if (former) {
    browser.WriteInteger(kWindowReuse, *former);
  } else {
    browser.DeleteValue(kWindowReuse);
  }
}

void TfrmOrvelCountdownClock::About1Click(ui::MenuItem&) {
  OpenWebPage(std::string(kMakerHomePage) + kMakerPageQuery);
}

void TfrmOrvelCountdownClock::DownloadClick(ui::MenuItem&) {
  OpenWebPage(std::string(kMakerProductPage) + kMakerPageQuery);
}

void TfrmOrvelCountdownClock::ellaFriend1Click(ui::MenuItem&) {
  // Only the body is encoded here: the subject in kMailLink is encoded already, and encoding the
  // whole link would spoil its separators.
  Os().shell.Open(kMailLink + UrlEncode(MailText()));
}

}  // namespace pinewick
