/*
 * Runs the whole command in memory and checks its output, its error text and its exit code. The
 * fixture joins a test clock, a test registry and two captured streams; the command's waits
 * advance the event loop behind the clock, so following takes no real time. Exit codes seen here
 * are 0 for success, 33 for a due day in i3blocks format, 2 for unusable arguments and 1 for a
 * moment out of range.
 */
#include "cli/run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/stored_choice.h"
#include "support/clock.h"
#include "support/event_loop.h"
#include "support/registry.h"

namespace pinewick::cli {
namespace {

using testing::TestClock;
using testing::TestEventLoop;
using testing::TestRegistry;

// The whole command on a fixed clock: what it prints and how it ends.
class RunTest : public ::testing::Test {
 protected:
  RunTest() { clock_.SetNow({2026, 12, 16, 8, 41, 32, 400}); }

  // Clears the captured text but keeps the clock and registry, so a test can make several runs
  // against the same stored choice.
  int Run(const std::vector<std::string>& args, int linesBeforeClose = -1) {
    out_.clear();
    err_.clear();
    int lines = 0;
    const Streams streams{[&](std::string_view text) {
                            // The count is compared before it grows: with 4, writes 0 to 3 are
                            // kept and the fifth is refused. The default of -1 is never matched,
                            // so the reader stays.
                            if (lines++ == linesBeforeClose) return false;
                            out_ += text;
                            return true;
                          },
                          [&](std::string_view text) { err_ += text; }};
    return RunCountdown(args, &registry_, clock_, [&](std::int64_t ms) { loop_.Advance(ms); }, streams);
  }

  // Must stay above clock_, which is built from it; members are initialised in the order they are
  // declared.
  TestEventLoop loop_;
  TestClock clock_{loop_};
  TestRegistry registry_;
  std::string out_;
  std::string err_;
};

TEST_F(RunTest, CountsToTheStoredChoiceUnlessTheCommandLineNamesAnother) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(out_, "8 days, 15:18:27\n");
  EXPECT_EQ(err_, "");

  registry_.SetString(kWidgetSettingsKey, "NewYear1_Checked", "True");
  EXPECT_EQ(Run({"--format", "tmux"}), 0);
  EXPECT_EQ(out_, "New Year 15d 15:18:27\n");
  EXPECT_EQ(Run({"--format", "tmux", "--holiday", "christmas-eve"}), 0);
  EXPECT_EQ(out_, "Christmas Eve 7d 15:18:27\n");
  EXPECT_EQ(Run({"--due", "2026-12-17T09:00", "--name", "Exam", "--format=tmux"}), 0);
  EXPECT_EQ(out_, "Exam 1d 00:18:27\n");
  EXPECT_EQ(Run({"--due", "2026-12-17T09:00", "--format=tmux"}), 0);
  EXPECT_EQ(out_, "Due date 1d 00:18:27\n");
}

TEST_F(RunTest, TheDueDayEndsAnI3blocksRunWith33) {
  EXPECT_EQ(Run({"--format", "i3blocks", "--due", "2026-12-16"}), 33);
  EXPECT_EQ(out_, "Due date!\ntoday\n#FFD700\n");
  EXPECT_EQ(Run({"--format", "waybar", "--due", "2026-12-16"}), 0);
  EXPECT_EQ(Run({"--format", "i3blocks", "--due", "2026-12-15"}), 0);
  EXPECT_EQ(out_, "Event passed\npassed\n#888888\n");
}

TEST_F(RunTest, ACommandLineThatCannotBeUsedEndsWith2AndSaysWhyOnErrorsOnly) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--due", "2026-02-30"}, {"--format", "xml"}, {"--holiday", "easter"}, {"--bogus"}}) {
    EXPECT_EQ(Run(args), 2) << args[0];
    EXPECT_EQ(out_, "") << args[0];
    EXPECT_EQ(err_.rfind("pinewick-countdown: ", 0), 0u) << err_;
    EXPECT_NE(err_.find("Try 'pinewick-countdown --help'."), std::string::npos) << err_;
  }
  // The comma makes Run finish before err_ is read; as two arguments of one call their order would
  // not be fixed.
  EXPECT_NE((Run({"--holiday", "easter"}), err_).find("unknown holiday \"easter\""), std::string::npos);
}

TEST_F(RunTest, HelpListsEveryOption) {
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* option : {"--due", "--name", "--holiday", "--format", "--once", "--follow"}) {
    EXPECT_NE(out_.find(option), std::string::npos) << option;
  }
}

TEST_F(RunTest, FollowPrintsALineEachSecondUntilTheReaderGoes) {
  EXPECT_EQ(Run({"--follow", "--format", "i3blocks"}, 4), 0);
  // The start at 32.400 shows 27.6 seconds as 27. The next line has to come just after 33.000,
  // since at exactly 33.000 the rest is still 27.
  EXPECT_EQ(out_, "8 days, 15:18:27\n8 days, 15:18:26\n8 days, 15:18:25\n8 days, 15:18:24\n");
  EXPECT_EQ(err_, "");
}

TEST_F(RunTest, AMomentBeyondTheCalendarIsAnErrorNotACrash) {
  // The first moment after the last Christmas Day: the next one would fall in the year 10000.
  clock_.SetNow({9999, 12, 26, 0, 0, 0});
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_.rfind("pinewick-countdown: ", 0), 0u) << err_;
}

}  // namespace
}  // namespace pinewick::cli
