#pragma once

#include <string>

namespace pinewick::platform {

// No call throws.
class Shell {
 public:
  virtual ~Shell() = default;
  // "open" with no owner, parameters or folder, shown maximised; result ignored.
  virtual void Open(const std::string& address) = 0;
};

}  // namespace pinewick::platform
