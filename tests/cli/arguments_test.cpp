/*
 * Checks how a list of command-line words turns into an Options value, and what is said when it
 * cannot. Two tables drive the tests: one compares the parsed fields of usable lines, the other
 * expects a UsageError whose text contains a given fragment. Rows are parsed independently, and
 * the empty row fixes the defaults: plain format, no following, and no due date, name or holiday.
 */
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pinewick::cli {
namespace {

using Args = std::vector<std::string>;

// When options contradict each other the later one wins: tmux then plain gives plain, and --follow
// then --once leaves follow false. A value given as its own word is taken whole, so the equals
// sign stays in "Mum's birthday = May".
TEST(Arguments, ReadTheOptionsAsSeparateOrJoinedValues) {
  struct Row {
    Args args;
    OutputFormat format;
    bool follow;
    // A date given without a time means midnight: 2027-05-03 leaves the time parts at their
    // defaults, and 2028-02-29T00:00 compares equal to the bare {2028, 2, 29}.
    std::optional<DateTimeParts> due;
    std::optional<std::string> name;
    // The tag follows the order in which the choices are listed: christmas 0 up to christmas-eve
    // 3. Naming Christmas gives 0, which differs from naming no holiday at all.
    std::optional<int> holiday;
  } const rows[] = {
      {{}, OutputFormat::kPlain, false, std::nullopt, std::nullopt, std::nullopt},
      {{"--format", "waybar", "--follow"}, OutputFormat::kWaybar, true, std::nullopt, std::nullopt, std::nullopt},
      {{"--format=i3blocks", "--follow", "--once"}, OutputFormat::kI3blocks, false, std::nullopt, std::nullopt,
       std::nullopt},
      {{"--format", "tmux", "--format", "plain"}, OutputFormat::kPlain, false, std::nullopt, std::nullopt,
       std::nullopt},
      {{"--holiday", "christmas"}, OutputFormat::kPlain, false, std::nullopt, std::nullopt, 0},
      {{"--holiday=new-year"}, OutputFormat::kPlain, false, std::nullopt, std::nullopt, 1},
      {{"--holiday", "julian-christmas"}, OutputFormat::kPlain, false, std::nullopt, std::nullopt, 2},
      {{"--holiday", "christmas-eve"}, OutputFormat::kPlain, false, std::nullopt, std::nullopt, 3},
      {{"--due", "2027-05-03"}, OutputFormat::kPlain, false, DateTimeParts{2027, 5, 3}, std::nullopt, std::nullopt},
      {{"--due=2027-05-03T18:30", "--name", "Mum's birthday = May"}, OutputFormat::kPlain, false,
       DateTimeParts{2027, 5, 3, 18, 30}, "Mum's birthday = May", std::nullopt},
      {{"--name=Zo\xC3\xAB", "--due", "2028-02-29T00:00"}, OutputFormat::kPlain, false, DateTimeParts{2028, 2, 29},
       "Zo\xC3\xAB", std::nullopt},
  };
  for (const Row& row : rows) {
    std::string line;
    for (const std::string& arg : row.args) line += arg + " ";
    const Options options = ParseArguments(row.args);
    EXPECT_EQ(options.format, row.format) << line;
    EXPECT_EQ(options.follow, row.follow) << line;
    EXPECT_EQ(options.due, row.due) << line;
    EXPECT_EQ(options.name, row.name) << line;
    EXPECT_EQ(options.holidayTag, row.holiday) << line;
    EXPECT_FALSE(options.help) << line;
  }
  EXPECT_TRUE(ParseArguments({"--help"}).help);
  EXPECT_TRUE(ParseArguments({"-h"}).help);
}

TEST(Arguments, ACommandLineThatCannotBeUsedSaysWhy) {
  struct Row {
    Args args;
    // Only a part of the message, looked up with find, so a row can leave out the wording around
    // it.
    const char* message;
  } const rows[] = {
      {{"--format", "json"}, "unknown format \"json\" (choose plain, waybar, i3blocks, tmux)"},
      {{"--format=Waybar"}, "unknown format \"Waybar\""},
      {{"--format"}, "--format needs a value"},
      {{"--holiday", "easter"}, "unknown holiday \"easter\" (choose christmas, new-year, julian-christmas, "
                                "christmas-eve)"},
      {{"--due", "2027-02-29"}, "--due \"2027-02-29\" is not a date the calendar has"},
      {{"--due", "2027-05-03T25:00"}, "is not a date the calendar has"},
      {{"--due", "tomorrow"}, "is not a date the calendar has"},
      {{"--due="}, "--due \"\" is not a date"},
      {{"--due"}, "--due needs a value"},
      {{"--name", "Trip"}, "--name names the moment of --due; give --due too"},
      {{"--due", "2027-05-03", "--name", "   "}, "--name needs text of up to 60 characters"},
      {{"--due", "2027-05-03", "--name", std::string(61, 'x')}, "--name needs text of up to 60 characters"},
      {{"--due", "2027-05-03", "--name", "Caf\xE9"}, "--name needs text of up to 60 characters (UTF-8)"},
      {{"--due", "2027-05-03", "--holiday", "christmas"}, "--due and --holiday cannot be given together"},
      {{"--follow=yes"}, "--follow takes no value"},
      {{"--frmat", "plain"}, "unknown option \"--frmat\""},
      {{"waybar"}, "unknown option \"waybar\""},
  };
  for (const Row& row : rows) {
    std::string line;
    for (const std::string& arg : row.args) line += arg + " ";
    try {
      ParseArguments(row.args);
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining rows still
      // run.
      ADD_FAILURE() << "accepted: " << line;
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << line << "-> " << error.what();
    }
  }
}

}  // namespace
}  // namespace pinewick::cli
