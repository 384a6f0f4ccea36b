#include "platform/win32/locale.h"

#include <gtest/gtest.h>

#include <string>

#include "countdown/time_conventions.h"

// Wine's real locale tables. The thread runs in English (United States)
// here, whose time conventions differ from the British ones in every number
// and designator, so each value shows which locale it came from.

namespace pinewick::win32 {
namespace {

using platform::LocaleItem;

constexpr LCID kEnglishUnitedStates = 1033;
constexpr LCID kNoSuchLocale = 0x0FFF;

struct ItemCase {
  LocaleItem item;
  const char* british;
  const char* american;
};

// What Wine's tables hold. The British ones are the standard data of the
// locale: 24-hour clock, leading zero, ":", and lower-case designators.
constexpr ItemCase kItems[] = {
    {LocaleItem::kSTime, ":", ":"},      {LocaleItem::kITLZero, "1", "0"}, {LocaleItem::kITime, "1", "0"},
    {LocaleItem::kITimeMarkPosn, "0", "0"}, {LocaleItem::kS1159, "am", "AM"}, {LocaleItem::kS2359, "pm", "PM"},
};

class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetThreadLocale();
    ASSERT_TRUE(SetThreadLocale(kEnglishUnitedStates));
  }
  void TearDown() override { SetThreadLocale(saved_); }

 private:
  LCID saved_ = 0;
};

TEST_F(LocaleTest, EnglishUnitedKingdomIsReadWhenInstalled) {
  ASSERT_TRUE(IsValidLocale(kEnglishUnitedKingdom, LCID_INSTALLED));
  Win32LocaleService locale;
  for (const ItemCase& c : kItems) {
    EXPECT_EQ(locale.TimeConvention(c.item), std::optional<std::string>(c.british)) << static_cast<int>(c.item);
  }
  EXPECT_EQ(ReadTimeConventions(&locale), kEnglishUkTimeConventions);
  EXPECT_EQ(FormatLongTime(5, 7, 9, ReadTimeConventions(&locale)), "05:07:09");
}

TEST_F(LocaleTest, ALocaleThatIsNotInstalledGivesWayToTheThreads) {
  ASSERT_FALSE(IsValidLocale(kNoSuchLocale, LCID_INSTALLED));
  Win32LocaleService locale(kNoSuchLocale);
  for (const ItemCase& c : kItems) {
    EXPECT_EQ(locale.TimeConvention(c.item), std::optional<std::string>(c.american)) << static_cast<int>(c.item);
  }
  EXPECT_EQ(FormatLongTime(17, 7, 9, ReadTimeConventions(&locale)), "5:07:09 PM");
}

TEST_F(LocaleTest, AnItemOutsideTheListCannotBeRead) {
  Win32LocaleService locale;
  EXPECT_EQ(locale.TimeConvention(static_cast<LocaleItem>(99)), std::nullopt);
}

}  // namespace
}  // namespace pinewick::win32
