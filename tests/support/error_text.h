#pragma once

#include <string>

#include "base/error.h"

namespace pinewick::testing {

// The text of the error a call raises, or "" when it raises none.
template <typename Call>
std::string ErrorOf(Call&& call) {
  try {
    call();
  } catch (const Error& error) {
    return error.what();
  }
  return "";
}

}  // namespace pinewick::testing
