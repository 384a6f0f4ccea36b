#pragma once

// The locale is read by the countdown, so its interface lives beside it.
#include "countdown/locale_service.h"

namespace pinewick::platform {

using pinewick::LocaleItem;
using pinewick::LocaleService;

}  // namespace pinewick::platform
