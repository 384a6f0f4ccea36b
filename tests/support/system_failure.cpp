/*
 * Pairs an error code with fixed English text, so expectations do not vary with the language of
 * the machine running the tests; the code itself passes through unchanged, known or not.
 */
#include "support/system_failure.h"

namespace pinewick::testing {

platform::Failure SystemFailure(std::uint32_t code) {
  switch (code) {
    case kErrorFileNotFound: return {code, "The system cannot find the file specified.\r\n"};
    case kErrorAccessDenied: return {code, "Access is denied.\r\n"};
    case kErrorInvalidHandle: return {code, "The handle is invalid.\r\n"};
    case kErrorInvalidParameter: return {code, "The parameter is incorrect.\r\n"};
    case kErrorKeyDeleted:
      return {code, "Illegal operation attempted on a registry key that has been marked for deletion.\r\n"};
    default: return {code, ""};
  }
}

}  // namespace pinewick::testing
