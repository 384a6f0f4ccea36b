#pragma once

#include <optional>
#include <string>

namespace pinewick {

// The time conventions the countdown reads, named after the system's items.
enum class LocaleItem {
  kSTime,          // time separator
  kITLZero,        // "0": hours without leading zero
  kITime,          // "0": 12-hour clock
  kITimeMarkPosn,  // "0": designator after the time
  kS1159,          // designator for hours 0 to 11
  kS2359,          // designator for hours 12 to 23
};

// The locale data of English (United Kingdom), falling back to the current
// thread's locale where that one is not installed. An item that cannot be
// read is nullopt. No call throws. The countdown reads it; each platform
// backend implements it.
class LocaleService {
 public:
  virtual ~LocaleService() = default;
  virtual std::optional<std::string> TimeConvention(LocaleItem item) = 0;
};

}  // namespace pinewick
