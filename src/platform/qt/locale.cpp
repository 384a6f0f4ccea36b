/*
 * Answers questions about time notation by scanning the locale's long time format once per call.
 * ReadFormat walks the format string and notes where the hours and the AM/PM mark stand;
 * TimeConvention turns those findings into the "0", "1" or text the caller expects.
 */
#include "platform/qt/locale.h"

#include <QString>

namespace pinewick::qt {

namespace {

// The parts of a Qt time format ("HH:mm:ss t", "h:mm:ss AP t") the items are read from.
struct TimeFormat {
  bool twentyFourHour = true;
  bool leadingZero = false;
  bool designatorFirst = false;
  std::optional<std::string> separator;
};

// A lone "a", or one followed by "p" or a non-letter, is the mark; an "a" that starts some other
// word is not.
bool IsDesignator(const QString& format, qsizetype at) {
  const QChar c = format[at];
  return (c == u'a' || c == u'A') && (at + 1 == format.size() || format[at + 1] == u'p' || format[at + 1] == u'P' ||
                                      !format[at + 1].isLetter());
}

// "h:mm:ss AP t" gives no leading zero, the separator ":", and a mark after the hours, so a
// 12-hour clock.
TimeFormat ReadFormat(const QString& format) {
  TimeFormat read;
  qsizetype hours = -1;
  qsizetype designator = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    // Text in quotes is literal, so its letters are not fields.
    if (quoted) continue;
    if ((c == u'h' || c == u'H') && hours < 0) {
      hours = i;
      read.leadingZero = i + 1 < format.size() && format[i + 1] == c;
      qsizetype end = i;
      while (end < format.size() && format[end] == c) ++end;
      // The separator is what stands between the hours and the minutes.
      qsizetype minutes = format.indexOf(u'm', end);
      // Stays unset when no minutes follow or nothing stands between.
      if (minutes > end) read.separator = format.mid(end, minutes - end).toStdString();
      i = end - 1;
    } else if (designator < 0 && IsDesignator(format, i)) {
      designator = i;
    }
  }
  read.twentyFourHour = designator < 0;
  read.designatorFirst = designator >= 0 && hours >= 0 && designator < hours;
  return read;
}

}  // namespace

std::optional<std::string> QtLocaleService::TimeConvention(platform::LocaleItem item) {
  const TimeFormat format = ReadFormat(locale_.timeFormat(QLocale::LongFormat));
  switch (item) {
    case platform::LocaleItem::kSTime: return format.separator;
    case platform::LocaleItem::kITLZero: return format.leadingZero ? "1" : "0";
    case platform::LocaleItem::kITime: return format.twentyFourHour ? "1" : "0";
    case platform::LocaleItem::kITimeMarkPosn: return format.designatorFirst ? "1" : "0";
    case platform::LocaleItem::kS1159: return locale_.amText().toStdString();
    case platform::LocaleItem::kS2359: return locale_.pmText().toStdString();
  }
  return std::nullopt;
}

}  // namespace pinewick::qt
