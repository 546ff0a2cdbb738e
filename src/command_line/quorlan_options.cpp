/*
 * Defines the program's options, reads the arguments into a command and answers the commands that
 * need no run. The general parser splits the words first; the options are then applied in the
 * order given, and the operands and the output folder are checked last. The first error found
 * keeps the later steps from acting, and it turns the action into bad usage whatever was asked for
 * before.
 */
#include "command_line/quorlan_options.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "command_line/command_line.h"
#include "text/standard_output.h"
#include "version.h"

namespace quorlan {

namespace {

// These ids tie a table entry to its case in apply(). They are compared by name only, so their
// order is free.
enum option_id { output_dir, quiet, progress, database, help, version };

// The long names all begin with different letters, so one letter is enough: "--d" means
// "--database". A new name sharing a beginning with another makes such short forms ambiguous.
constexpr std::array<option_entry, 6> options = {{
    {"output-dir", 'o', option_argument::required, output_dir},
    {"quiet", 'q', option_argument::none, quiet},
    {"progress", '\0', option_argument::optional, progress},
    {"database", '\0', option_argument::required, database},
    {"help", 'h', option_argument::none, help},
    {"version", 'V', option_argument::none, version},
}};

// Written by hand beside the table, so a change to an option must be made in both.
constexpr std::string_view usage =
    "Usage: quorlan [OPTION]... [LISTING]\n"
    "Read the grids, beam elements and beam forces of an analysis listing and write\n"
    "the beam summary, the moment and shear curves, each element's forces and the\n"
    "envelopes at every grid as text files. Without LISTING, its name is asked for\n"
    "on standard input; with LISTING -, the listing itself is read from there.\n"
    "\n"
    "  -o, --output-dir=DIR   write the result files into DIR, created when missing\n"
    "                         (its parent must exist); LISTING stays relative to\n"
    "                         the working folder\n"
    "  -q, --quiet            print no transcript on standard output; failures are\n"
    "                         still reported on standard error\n"
    "      --progress[=WHEN]  show the progress on standard error: 'auto' (the\n"
    "                         default: when it is a terminal that the transcript\n"
    "                         does not share), 'always' (--progress alone) or\n"
    "                         'never'\n"
    "      --database=FILE    also write the grids, elements, load cases and forces,\n"
    "                         at the listing's precision, as an SQLite database\n"
    "  -h, --help             display this help and exit\n"
    "  -V, --version          output version information and exit\n"
    "\n"
    "Exit status: 0 when the run succeeds, 1 when it fails (the reason is on\n"
    "standard error), 2 for bad usage.\n";

// "--progress" alone asks for it always.
bool read_progress(const std::optional<std::string>& when, progress_shown& shown) {
  // `shown` is set only for a known word. "--progress=" carries an empty string, not a missing
  // value, and so is refused.
  if (!when || when == "always") {
    shown = progress_shown::always;
  } else if (when == "auto") {
    shown = progress_shown::when_a_terminal;
  } else if (when == "never") {
    shown = progress_shown::never;
  } else {
    return false;
  }
  return true;
}

// Applies one option; false, with the reason in `command`, when its value is bad.
bool apply(const given_option& given, quorlan_command& command) {
  switch (given.id) {
    case output_dir:
      // The parser stores a value for each required argument or reports an error, so there is one
      // to read here. When the option is repeated, the last value stays; an empty one is judged
      // after all options are applied.
      command.options.output_folder = *given.value;
      return true;
    case quiet:
      command.options.quiet = true;
      return true;
    case progress:
      if (read_progress(given.value, command.options.progress)) return true;
      // A missing value was accepted above, so a refused one is there to be quoted.
      command.error = "invalid argument '" + *given.value +
                      "' for '--progress' (valid arguments are 'auto', 'always' and 'never')";
      return false;
    case database:
      // Judged at once, unlike the output folder: "--database= --database=x" fails although a good
      // name follows.
      if (given.value->empty()) {
        command.error = "option '--database' requires a file name";
        return false;
      }
      command.options.database = *given.value;
      return true;
    case help:
      // The first of help and version wins: "-hV" shows the help, "-Vh" the version.
      if (command.action == quorlan_command::run) command.action = quorlan_command::help;
      return true;
    case version:
      if (command.action == quorlan_command::run) command.action = quorlan_command::version;
      return true;
  }
  return true;
}

}  // namespace

quorlan_command parse_quorlan_command(std::span<const std::string_view> args) {
  quorlan_command command;
  // Set before the options are applied, so that "--progress" can override it.
  command.options.progress = progress_shown::when_a_terminal;
  parsed_command_line line = parse_command_line(args, options);
  command.error = line.error;
  for (const given_option& given : line.options) {
    // After a parse error no option is applied, not even those read before it: "-h --bogus" is bad
    // usage, not a request for help.
    if (!command.error.empty() || !apply(given, command)) break;
  }
  if (command.error.empty() && line.operands.size() > 1) {
    // Names the first operand too many: "a b c" reports "b". This holds beside "--help" too.
    command.error = extra_operand(line.operands[1]);
  }
  if (command.error.empty() && line.operands.size() == 1)
    command.options.listing = line.operands[0];
  // An empty folder alone proves nothing, as the option may not have been given, so the options
  // are searched as well. Only the last value counts: "--output-dir= -o out" passes, while "-o out
  // --output-dir=" fails.
  if (command.error.empty() && command.options.output_folder.empty() &&
      std::any_of(line.options.begin(), line.options.end(),
                  [](const given_option& given) { return given.id == output_dir; })) {
    command.error = "option '--output-dir' requires a folder name";
  }
  if (!command.error.empty()) command.action = quorlan_command::bad_usage;
  return command;
}

int answer(const quorlan_command& command) {
  switch (command.action) {
    case quorlan_command::help:
      write_standard_output(usage);
      break;
    case quorlan_command::version:
      write_standard_output("quorlan " + std::string(program_version) + "\n");
      break;
    case quorlan_command::bad_usage:
      // Returns directly, since nothing was written to standard output that would need checking.
      return usage_error("quorlan", command.error);
    case quorlan_command::run:
      break;
  }
  return close_standard_output("quorlan", 0);
}

}  // namespace quorlan
