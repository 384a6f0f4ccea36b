/*
 * Turns the command line into Options, or throws UsageError with a text that says what was wrong.
 * Each argument is split into a name and an optional inline value, and the branch for that name
 * then fetches a value or refuses one. Conflicts between options are checked after the last
 * argument, so their order does not matter; an option given twice keeps its last value.
 */
#include "cli/arguments.h"

#include <string_view>

#include "countdown/own_event.h"

namespace pinewick::cli {

const char* const kUsageText =
    "Usage: pinewick-countdown [OPTION]...\n"
    "Counts down to what the Pinewick widget counts down to (Christmas unless\n"
    "its settings say otherwise).\n"
    "\n"
    "  --due YYYY-MM-DD[THH:MM]  count down to this local moment instead\n"
    "  --name TEXT               the name of the --due moment\n"
    "  --holiday NAME            christmas, christmas-eve, new-year or julian-christmas\n"
    "  --format FORMAT           plain (the default), waybar, i3blocks or tmux\n"
    "  --once                    print one line and end (the default)\n"
    "  --follow                  print a line every second until stopped\n"
    "  --help                    show this text\n"
    "\n"
    "Exit status: 0, or 33 with --format i3blocks on the due day; 2 for a\n"
    "command line that cannot be used.\n";

namespace {

// The value is a plain int so that output formats and holiday tags can share one Lookup.
struct Named {
  std::string_view word;
  int value;
};

constexpr Named kFormats[] = {{"plain", static_cast<int>(OutputFormat::kPlain)},
                              {"waybar", static_cast<int>(OutputFormat::kWaybar)},
                              {"i3blocks", static_cast<int>(OutputFormat::kI3blocks)},
                              {"tmux", static_cast<int>(OutputFormat::kTmux)}};

// The tags of the widget's due-date items.
constexpr Named kHolidays[] = {{"christmas", 0}, {"new-year", 1}, {"julian-christmas", 2}, {"christmas-eve", 3}};

// Words must match exactly, case included. A failure lists the table in its order: unknown format
// "xml" (choose plain, waybar, i3blocks, tmux).
template <std::size_t N>
int Lookup(const Named (&table)[N], std::string_view word, std::string_view what) {
  for (const Named& entry : table) {
    if (entry.word == word) return entry.value;
  }
  std::string choices;
  for (const Named& entry : table) choices += (choices.empty() ? "" : ", ") + std::string(entry.word);
  throw UsageError("unknown " + std::string(what) + " \"" + std::string(word) + "\" (choose " + choices + ")");
}

}  // namespace

Options ParseArguments(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string> inlineValue;
    // Only the first "=" splits, so "--name=a=b" gives the value "a=b".
    if (const std::size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
      inlineValue = std::string(arg.substr(equals + 1));
      arg = arg.substr(0, equals);
    }
    // Without an inline value this takes the next argument, even one that starts with "--", and
    // advances i so that the loop does not read it as an option. Call it once per option, since a
    // second call would consume another argument.
    const auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 == args.size()) throw UsageError(std::string(arg) + " needs a value");
      return args[++i];
    };
    const auto flag = [&] {
      if (inlineValue) throw UsageError(std::string(arg) + " takes no value");
    };

    if (arg == "--format") {
      options.format = static_cast<OutputFormat>(Lookup(kFormats, value(), "format"));
    } else if (arg == "--holiday") {
      options.holidayTag = Lookup(kHolidays, value(), "holiday");
    } else if (arg == "--due") {
      const std::string text = value();
      options.due = ParseIsoMoment(text);
      if (!options.due) {
        throw UsageError("--due \"" + text + "\" is not a date the calendar has, written YYYY-MM-DD or " +
                         "YYYY-MM-DDTHH:MM");
      }
    } else if (arg == "--name") {
      options.name = value();
      if (!IsUsableEventName(*options.name)) {
        throw UsageError("--name needs text of up to 60 characters (UTF-8), not only blanks");
      }
    } else if (arg == "--once") {
      // Of --once and --follow, the later one wins.
      flag();
      options.follow = false;
    } else if (arg == "--follow") {
      flag();
      options.follow = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after --help, so a bad argument behind it still throws.
      flag();
      options.help = true;
    } else {
      throw UsageError("unknown option \"" + std::string(arg) + "\"");
    }
  }
  if (options.due && options.holidayTag) throw UsageError("--due and --holiday cannot be given together");
  if (options.name && !options.due) throw UsageError("--name names the moment of --due; give --due too");
  return options;
}

}  // namespace pinewick::cli
