#pragma once

#include <optional>
#include <string>

#include "platform/win32/handles.h"
#include "platform/locale.h"

namespace pinewick::win32 {

inline constexpr LCID kEnglishUnitedKingdom = 2057;

// The system's locale data: `preferred`, or the thread's locale when
// `preferred` is not installed. Strings come in the ANSI code page.
class Win32LocaleService : public platform::LocaleService {
 public:
  explicit Win32LocaleService(LCID preferred = kEnglishUnitedKingdom) : preferred_(preferred) {}

  std::optional<std::string> TimeConvention(platform::LocaleItem item) override;

 private:
  LCID preferred_;
};

}  // namespace pinewick::win32
