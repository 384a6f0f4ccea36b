/*
 * Reads how the locale writes a time of day and formats times that way. ReadTimeConventions asks
 * the service for one item at a time and puts a fallback in place of each that can't be used, so
 * FormatLongTime gets a complete set and needs no locale access itself.
 */
#include "countdown/time_conventions.h"

#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "base/error.h"

namespace pinewick {
namespace {

// nullopt unless `text` is a decimal integer; otherwise whether it is non-zero.
// Only zero versus non-zero matters, so long digit runs cannot overflow.
std::optional<bool> NonZeroNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  // Catches a sign with no digits after it as well as empty text.
  if (text.empty()) return std::nullopt;
  bool nonZero = false;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // No early exit on a non-zero digit: "1x" must still be refused at the x.
    nonZero = nonZero || c != '0';
  }
  return nonZero;
}

bool ReadSecondChoice(LocaleService& locale, LocaleItem item) {
  const std::optional<std::string> value = locale.TimeConvention(item);
  if (!value) return false;
  return NonZeroNumber(*value).value_or(false);
}

}  // namespace

TimeConventions ReadTimeConventions(LocaleService* locale) {
  if (locale == nullptr) return kEnglishUkTimeConventions;

  TimeConventions c;
  const std::optional<std::string> separator = locale->TimeConvention(LocaleItem::kSTime);
  // The size is in bytes, so a separator encoded in several bytes also becomes ':'.
  c.separator = separator && separator->size() == 1 ? separator->front() : ':';
  // These reads overwrite the struct's true defaults. A service that supplies nothing therefore
  // gives a 12-hour clock without leading zero, unlike a null service.
  c.leadingZero = ReadSecondChoice(*locale, LocaleItem::kITLZero);
  c.twentyFourHour = ReadSecondChoice(*locale, LocaleItem::kITime);
  c.designatorFirst = ReadSecondChoice(*locale, LocaleItem::kITimeMarkPosn);
  c.am = locale->TimeConvention(LocaleItem::kS1159).value_or("am");
  c.pm = locale->TimeConvention(LocaleItem::kS2359).value_or("pm");
  return c;
}

std::string FormatLongTime(int hours, int minutes, int seconds, const TimeConventions& conventions) {
  // The digits below are made by adding to '0', which gives wrong characters for a negative value
  // or one above 99.
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
    char text[80];
    std::snprintf(text, sizeof text, "Invalid time of day: %d:%d:%d", hours, minutes, seconds);
    throw Error(text);
  }
  int shownHours = hours;
  if (!conventions.twentyFourHour) {
    shownHours = hours % 12;
    if (shownHours == 0) shownHours = 12;
  }
  std::string time;
  if (conventions.leadingZero || shownHours >= 10) time += static_cast<char>('0' + shownHours / 10);
  time += static_cast<char>('0' + shownHours % 10);
  for (int part : {minutes, seconds}) {
    time += conventions.separator;
    time += static_cast<char>('0' + part / 10);
    time += static_cast<char>('0' + part % 10);
  }
  if (conventions.twentyFourHour) return time;
  // Chosen by the real hour, as the shown one is ambiguous: 0 and 12 both show as 12, the first
  // with am, the second with pm.
  const std::string& designator = hours < 12 ? conventions.am : conventions.pm;
  return conventions.designatorFirst ? designator + ' ' + time : time + ' ' + designator;
}

}  // namespace pinewick
