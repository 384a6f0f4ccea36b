/*
 * Encodes byte by byte, so a UTF-8 character beyond ASCII becomes several escapes.
 */
#include "app/url_encode.h"

namespace pinewick {

namespace {

bool KeptAsIs(unsigned char c) {
  return c == '*' || c == '-' || c == '.' || (c >= '@' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string UrlEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Worst case: every byte turns into three characters.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) break;
    if (KeptAsIs(c)) {
      out += ch;
    } else {
      out += '%';
      // High half first: a space, 0x20, gives "%20".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace pinewick
