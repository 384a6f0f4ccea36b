#pragma once

#include <QLocale>

#include <optional>
#include <string>

#include "platform/locale.h"

namespace pinewick::qt {

// The time conventions read from Qt's locale data (CLDR) for `locale`,
// English (United Kingdom) unless told otherwise: the separator, the leading
// zero and the 12- or 24-hour clock come from the locale's long time format,
// the designators from its AM and PM texts. Qt carries every locale's data
// itself, so the preferred one is always there.
class QtLocaleService final : public platform::LocaleService {
 public:
  QtLocaleService() : QtLocaleService(QLocale(QLocale::English, QLocale::UnitedKingdom)) {}
  explicit QtLocaleService(QLocale locale) : locale_(std::move(locale)) {}

  std::optional<std::string> TimeConvention(platform::LocaleItem item) override;

 private:
  QLocale locale_;
};

}  // namespace pinewick::qt
