#pragma once

#include <string>

#include "platform/failure.h"

namespace pinewick::platform {

// No call throws.
class Shell {
 public:
  virtual ~Shell() = default;
  // "open" with no owner, parameters or folder, shown maximised; result ignored.
  virtual void Open(const std::string& address) = 0;
  // Systems that start programs at log-in from entries of their own (a
  // desktop's autostart folder), rather than from the Run value the program
  // keeps in the registry, say so here and keep the entry.
  virtual bool KeepsStartupEntries() { return false; }
  // Writes (start) or removes the entry `name` that starts `executablePath`.
  virtual Outcome SetStartupEntry(const std::string& /*name*/, const std::string& /*executablePath*/,
                                  bool /*start*/) {
    return std::nullopt;
  }
};

}  // namespace pinewick::platform
