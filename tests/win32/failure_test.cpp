#include "platform/win32/failure.h"

#include <gtest/gtest.h>

#include <cstdint>

// The failure value as the backend fills it, from Wine's real message table.

namespace pinewick::win32 {
namespace {

struct ErrorTextCase {
  std::uint32_t code;
  const char* text;
};

// Wine's message table words these its own way ("File not found." where
// Windows says "The system cannot find the file specified."); the texts
// here are what the system under test gives, line end included.
TEST(SystemFailure, CarriesTheCodeAndTheSystemMessageTablesText) {
  const ErrorTextCase cases[] = {
      {0, "Success.\r\n"},
      {2, "File not found.\r\n"},
      {5, "Access denied.\r\n"},
      {87, "Invalid parameter.\r\n"},
      {1400, "Invalid window handle.\r\n"},
      {0x12345678, "Unknown error 0x12345678.\r\n"},
  };
  for (const ErrorTextCase& c : cases) {
    const platform::Failure failure = SystemFailure(c.code);
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(failure.text, c.text) << c.code;
  }
}

TEST(LastFailure, TakesTheThreadsLastErrorAndNeverReadsAsSuccess) {
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(LastFailure(ERROR_INVALID_PARAMETER), (platform::Failure{5, "Access denied.\r\n"}));
  SetLastError(0);
  EXPECT_EQ(LastFailure(ERROR_INVALID_PARAMETER), (platform::Failure{87, "Invalid parameter.\r\n"}));
}

}  // namespace
}  // namespace pinewick::win32
