/*
 * Checks how QtLocaleService turns a QLocale's time format into text items, and how
 * ReadTimeConventions and FormatLongTime build the countdown's clock text from them. A table of
 * locales is read item by item and then through the whole chain, so a wrong item shows apart from
 * a wrong combination. Further tests cover a service built without a locale and an item value
 * outside the list.
 */
#include "platform/qt/locale.h"

#include <gtest/gtest.h>

#include <string>

#include "countdown/time_conventions.h"

// Qt's own locale data (CLDR). Each locale differs from the British one in
// some item, so every value shows where it was read from.

namespace pinewick::qt {
namespace {

using platform::LocaleItem;

// The flags are "0" or "1" as text, since TimeConvention answers with optional strings.
struct LocaleCase {
  const char* name;
  const char* separator;
  const char* leadingZero;
  const char* twentyFourHour;
  const char* designatorFirst;
  const char* am;
  const char* pm;
  const char* fiveSevenNinePm;  // 17:07:09 as the countdown writes it
};

constexpr LocaleCase kLocales[] = {
    {"en_GB", ":", "1", "1", "0", "am", "pm", "17:07:09"},
    {"en_US", ":", "0", "0", "0", "AM", "PM", "5:07:09 PM"},
    {"fi_FI", ".", "0", "1", "0", "ap.", "ip.", "17.07.09"},
    {"ko_KR", "\xEC\x8B\x9C ", "0", "0", "1", "\xEC\x98\xA4\xEC\xA0\x84", "\xEC\x98\xA4\xED\x9B\x84",
     "\xEC\x98\xA4\xED\x9B\x84 5:07:09"},  // the countdown takes one character or ":"
};

TEST(QtLocaleTest, TheItemsAreReadFromTheLocalesTimeFormat) {
  for (const LocaleCase& c : kLocales) {
    QtLocaleService locale{QLocale(QString::fromLatin1(c.name))};
    EXPECT_EQ(locale.TimeConvention(LocaleItem::kSTime), std::optional<std::string>(c.separator)) << c.name;
    EXPECT_EQ(locale.TimeConvention(LocaleItem::kITLZero), std::optional<std::string>(c.leadingZero)) << c.name;
    EXPECT_EQ(locale.TimeConvention(LocaleItem::kITime), std::optional<std::string>(c.twentyFourHour)) << c.name;
    EXPECT_EQ(locale.TimeConvention(LocaleItem::kITimeMarkPosn), std::optional<std::string>(c.designatorFirst))
        << c.name;
    EXPECT_EQ(locale.TimeConvention(LocaleItem::kS1159), std::optional<std::string>(c.am)) << c.name;
    EXPECT_EQ(locale.TimeConvention(LocaleItem::kS2359), std::optional<std::string>(c.pm)) << c.name;
    EXPECT_EQ(FormatLongTime(17, 7, 9, ReadTimeConventions(&locale)), c.fiveSevenNinePm) << c.name;
  }
}

TEST(QtLocaleTest, TheDefaultIsEnglishUnitedKingdomWhateverTheProcessLocale) {
  // A default-made QLocale is a copy of the current default, kept so that later tests in this
  // process get it back.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  QtLocaleService locale;
  EXPECT_EQ(ReadTimeConventions(&locale), kEnglishUkTimeConventions);
  // Hour 5 instead of 17 brings out the leading zero; the United States default set above would
  // give 5:07:09 AM.
  EXPECT_EQ(FormatLongTime(5, 7, 9, ReadTimeConventions(&locale)), "05:07:09");
  QLocale::setDefault(saved);
}

TEST(QtLocaleTest, AnItemOutsideTheListCannotBeRead) {
  QtLocaleService locale;
  EXPECT_EQ(locale.TimeConvention(static_cast<LocaleItem>(99)), std::nullopt);
}

}  // namespace
}  // namespace pinewick::qt
