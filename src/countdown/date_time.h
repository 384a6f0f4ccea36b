#pragma once

namespace pinewick {

// Days since 1899-12-30 in the proleptic Gregorian calendar; the fraction is
// the time of day (milliseconds since midnight / 86 400 000). Always local
// wall-clock time.
//
// Only 1899-12-30 00:00 up to 9999-12-31 23:59:59.999 is supported. Earlier
// values would need the old convention of a negative day count with a
// positive time fraction, which nothing here uses; they are rejected with an
// Error rather than decoded into nonsense.
using TDateTime = double;

struct DateTimeParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend bool operator==(const DateTimeParts&, const DateTimeParts&) = default;
};

inline constexpr int kMillisecondsPerDay = 86'400'000;
inline constexpr int kMinYear = 1899;  // from 30 December only
inline constexpr int kMaxYear = 9999;

// Nearest integer, ties to even, whatever the FPU rounding mode; finite x.
double RoundHalfEven(double x);

bool IsLeapYear(int year);
// False for any year outside kMinYear..kMaxYear and for dates before 1899-12-30.
bool IsValidDate(int year, int month, int day);

// Exactly days + ms / 86400000.0. Throws Error on a date that does not exist,
// a time field out of its range, or a moment outside the supported span.
TDateTime EncodeDateTime(const DateTimeParts& parts);
TDateTime EncodeDate(int year, int month, int day);

// The inverse of EncodeDateTime. The value is first rounded to the nearest
// whole millisecond (ties to even), so 23:59:59.9996 reads as midnight of
// the next day. Throws Error on NaN, infinities and values outside the span.
DateTimeParts DecodeDateTime(TDateTime value);

int YearOf(TDateTime value);
int MinuteOfHour(TDateTime value);

}  // namespace pinewick
