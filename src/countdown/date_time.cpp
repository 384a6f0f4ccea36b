#include "countdown/date_time.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/error.h"

namespace pinewick {
namespace {

constexpr std::int64_t kMsPerDay = kMillisecondsPerDay;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochShift = -25569;
// 9999-12-31 as a day count; one past it is the first unsupported day.
constexpr std::int64_t kLastDay = 2958465;

// Days from 1970-01-01 in the proleptic Gregorian calendar, for years >= 1.
// Works in 400-year eras starting on 1 March, so the leap day ends its year.
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = y / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;  // March = 0
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil for days >= the 1899-12-30 count.
void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = z / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

[[noreturn]] void ThrowInvalid(const DateTimeParts& p) {
  char text[128];
  std::snprintf(text, sizeof text, "Invalid date-time: %d-%02d-%02d %02d:%02d:%02d.%03d", p.year, p.month, p.day,
                p.hour, p.minute, p.second, p.millisecond);
  throw Error(text);
}

[[noreturn]] void ThrowOutOfRange(double value) {
  char text[96];
  std::snprintf(text, sizeof text, "Date-time value out of range: %.17g", value);
  throw Error(text);
}

}  // namespace

double RoundHalfEven(double x) {
  // Beyond 2^52 every double is already whole; NaN and infinities pass through.
  if (!(std::fabs(x) < 4503599627370496.0)) return x;
  if (x < 0) return -RoundHalfEven(-x);
  const double whole = std::floor(x);
  const double fraction = x - whole;  // exact below 2^52
  if (fraction > 0.5) return whole + 1.0;
  if (fraction < 0.5) return whole;
  return std::fmod(whole, 2.0) == 0.0 ? whole : whole + 1.0;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDate(int year, int month, int day) {
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1) return false;
  if (day > DaysInMonth(year, month)) return false;
  return year > kMinYear || (month == 12 && day >= 30);
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
  if (!IsValidDate(p.year, p.month, p.day) || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 ||
      p.second < 0 || p.second > 59 || p.millisecond < 0 || p.millisecond > 999) {
    ThrowInvalid(p);
  }
  const std::int64_t days = DaysFromCivil(p.year, p.month, p.day) - kEpochShift;
  const std::int64_t ms = ((std::int64_t{p.hour} * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond;
  return static_cast<double>(days) + static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

TDateTime EncodeDate(int year, int month, int day) { return EncodeDateTime({year, month, day, 0, 0, 0, 0}); }

DateTimeParts DecodeDateTime(TDateTime value) {
  // The first test also rejects NaN; the bound keeps the product far from
  // int64 overflow before the exact check on whole milliseconds.
  if (!(value >= 0.0 && value < static_cast<double>(kLastDay + 1))) ThrowOutOfRange(value);
  const auto total = static_cast<std::int64_t>(RoundHalfEven(value * static_cast<double>(kMsPerDay)));
  if (total >= (kLastDay + 1) * kMsPerDay) ThrowOutOfRange(value);
  DateTimeParts p;
  CivilFromDays(total / kMsPerDay + kEpochShift, p.year, p.month, p.day);
  const auto ms = static_cast<int>(total % kMsPerDay);
  p.hour = ms / 3'600'000;
  p.minute = ms / 60'000 % 60;
  p.second = ms / 1000 % 60;
  p.millisecond = ms % 1000;
  return p;
}

int YearOf(TDateTime value) { return DecodeDateTime(value).year; }

int MinuteOfHour(TDateTime value) { return DecodeDateTime(value).minute; }

}  // namespace pinewick
