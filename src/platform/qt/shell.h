#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/shell.h"

namespace pinewick::qt {

// Addresses go to xdg-open, which hands them to the user's browser or mail
// program. The entry that starts the program at log-in is a desktop entry in
// the user's autostart folder, where XDG desktops look for them.
class QtShell final : public platform::Shell {
 public:
  // The autostart folder of the user: $XDG_CONFIG_HOME/autostart, by default ~/.config/autostart.
  QtShell();
  // Entries go to `autostartFolder`; for tests.
  explicit QtShell(std::string autostartFolder);

  // xdg-open with the address as its one argument, found on PATH and run
  // without a shell, detached; whether anything took it is not told.
  void Open(const std::string& address) override;
  bool KeepsStartupEntries() override { return true; }
  platform::Outcome SetStartupEntry(const std::string& name, const std::string& executablePath, bool start) override {
    return start ? WriteStartupEntry(name, executablePath) : RemoveStartupEntry(name);
  }

  // Writes "<name>.desktop" starting `executablePath` at log-in, replacing an
  // entry of that name; written whole into a temporary file and renamed over
  // the entry, so a reader never sees half a file. `name` is a file name
  // (no "/", not "." or ".."), else EINVAL.
  platform::Outcome WriteStartupEntry(const std::string& name, const std::string& executablePath);
  // Removes "<name>.desktop"; nothing to remove is no failure.
  platform::Outcome RemoveStartupEntry(const std::string& name);
  // Where the entry of that name is.
  platform::Result<std::string> StartupEntryPath(const std::string& name) const;

 private:
  std::string autostartFolder_;  // empty: no home folder to keep it in
};

// The desktop entry that starts `executablePath`.
std::string StartupEntryText(const std::string& executablePath);
// `path` as one argument of a desktop entry's Exec key: quoted, with the
// quoting rule's and the string type's escapes and "%" doubled.
std::string ExecArgument(const std::string& path);

}  // namespace pinewick::qt
