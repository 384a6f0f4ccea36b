#pragma once

#include <string>

#include "platform/failure.h"

namespace pinewick::qt {

// The XDG base folders, without a trailing "/": the variable's value when it
// is an absolute path (desktops ignore relative
// ones), else `underHome` in the home folder. Home is $HOME when absolute,
// else the password database's. A failure (ENOENT) when neither gives one.
platform::Result<std::string> UserFolderFor(const char* xdgValue, const char* home, const std::string& underHome);
platform::Result<std::string> UserDataFolder();    // $XDG_DATA_HOME, ~/.local/share
platform::Result<std::string> UserConfigFolder();  // $XDG_CONFIG_HOME, ~/.config

// Makes `path` and the folders above it that are missing, new ones with mode
// 0700. Errno failures name the folder that could not be made.
platform::Outcome MakeFolders(const std::string& path);

}  // namespace pinewick::qt
