#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "countdown/date_time.h"

namespace pinewick::cli {

enum class OutputFormat { kPlain, kWaybar, kI3blocks, kTmux };

struct Options {
  OutputFormat format = OutputFormat::kPlain;
  bool follow = false;
  bool help = false;
  std::optional<DateTimeParts> due;  // a one-off moment, local time
  std::optional<std::string> name;   // of the --due moment
  std::optional<int> holidayTag;     // as the widget's due-date items carry it
};

// A command line that cannot be used; the text says why.
class UsageError : public Error {
 public:
  using Error::Error;
};

// The arguments after the program's name. Each option may also be written
// "--option=value". Throws UsageError.
Options ParseArguments(const std::vector<std::string>& args);

// What --help prints.
extern const char* const kUsageText;

// The name a --due moment goes by when no --name is given.
inline constexpr const char* kDefaultDueName = "Due date";

}  // namespace pinewick::cli
