#pragma once

#include <string>
#include <string_view>

namespace pinewick::cli {

// A JSON string with its quotes: '"', '\' and control characters escaped,
// everything else (UTF-8 beyond ASCII too) kept as it is.
std::string JsonString(std::string_view text);

// One line of a line-based protocol: control characters (a stored name may
// hold any) become spaces.
std::string OneLine(std::string_view text);

// Text for Pango markup, which waybar reads by default: &, < and > as entities.
std::string PangoText(std::string_view text);

// Text for tmux's status line, where '#' starts a format: each one doubled.
std::string TmuxText(std::string_view text);

}  // namespace pinewick::cli
