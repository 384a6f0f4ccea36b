#pragma once

#include <string>
#include <string_view>

namespace pinewick {

// A skin or sound name is only ever a file name inside its folder: one with a
// path separator, a drive colon, a name of "." or "..", or a device name of
// Windows ("con", "nul", "aux", "prn", "com1"-"com9", "lpt1"-"lpt9", any case,
// with or without an extension) never becomes a path.
bool IsPlainFileName(std::string_view name);

// `name` inside `folder`, one "\\" between them: the one way the program
// makes a path.
std::string JoinPath(std::string_view folder, std::string_view name);

// "snow" for "snow.png"; the name itself when it has no extension.
std::string BaseName(std::string_view fileName);

// The file name of a path without folder and extension: "widget" for "C:\Tools\widget.exe".
std::string ProgramName(std::string_view path);

}  // namespace pinewick
