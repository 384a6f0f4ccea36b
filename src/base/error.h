#pragma once

#include <stdexcept>
#include <string>

namespace pinewick {

// The one error type the program raises; the text is what the user is shown.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pinewick
