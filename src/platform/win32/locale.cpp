#include "platform/win32/locale.h"

#include <vector>

namespace pinewick::win32 {
namespace {

LCTYPE ItemType(platform::LocaleItem item) {
  switch (item) {
    case platform::LocaleItem::kSTime: return LOCALE_STIME;
    case platform::LocaleItem::kITLZero: return LOCALE_ITLZERO;
    case platform::LocaleItem::kITime: return LOCALE_ITIME;
    case platform::LocaleItem::kITimeMarkPosn: return LOCALE_ITIMEMARKPOSN;
    case platform::LocaleItem::kS1159: return LOCALE_S1159;
    case platform::LocaleItem::kS2359: return LOCALE_S2359;
  }
  return 0;
}

}  // namespace

std::optional<std::string> Win32LocaleService::TimeConvention(platform::LocaleItem item) {
  const LCTYPE type = ItemType(item);
  if (type == 0) return std::nullopt;
  // Whole locales only: an item of the thread's locale beside others of the
  // preferred one could give, say, a 12-hour clock with no designators.
  const LCID locale = IsValidLocale(preferred_, LCID_INSTALLED) ? preferred_ : GetThreadLocale();
  // The program's strings are in the ANSI code page, not the locale's own.
  const LCTYPE flags = type | LOCALE_USE_CP_ACP;
  const int size = GetLocaleInfoA(locale, flags, nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  const int written = GetLocaleInfoA(locale, flags, buffer.data(), size);
  if (written <= 0) return std::nullopt;
  return std::string(buffer.data(), static_cast<std::size_t>(written - 1));  // without the terminator
}

}  // namespace pinewick::win32
