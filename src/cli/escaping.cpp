/*
 * Escapes text for the output formats, one function for each syntax. Bytes of 0x80 and above pass
 * through unchanged, which keeps UTF-8 intact.
 */
#include "cli/escaping.h"

#include <cstdio>

namespace pinewick::cli {

std::string JsonString(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': json += "\\\""; break;
      case '\\': json += "\\\\"; break;
      case '\n': json += "\\n"; break;
      case '\r': json += "\\r"; break;
      case '\t': json += "\\t"; break;
      case '\b': json += "\\b"; break;
      case '\f': json += "\\f"; break;
      default:
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  return json + "\"";
}

std::string OneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    // One space for each byte, so the length stays the same.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return line;
}

std::string PangoText(std::string_view text) {
  std::string markup;
  for (const char c : text) {
    switch (c) {
      // The output is not scanned again, so the "&" of an entity is not escaped twice.
      case '&': markup += "&amp;"; break;
      case '<': markup += "&lt;"; break;
      case '>': markup += "&gt;"; break;
      default: markup += c;
    }
  }
  return markup;
}

std::string TmuxText(std::string_view text) {
  std::string line;
  for (const char c : text) {
    line += c;
    if (c == '#') line += '#';
  }
  return line;
}

}  // namespace pinewick::cli
