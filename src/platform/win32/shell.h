/*
 * Hands an address to Windows to open with its registered program.
 */
#pragma once

#include <string>

#include "platform/shell.h"

namespace pinewick::win32 {

class Win32Shell final : public platform::Shell {
 public:
  void Open(const std::string& address) override;
};

}  // namespace pinewick::win32
