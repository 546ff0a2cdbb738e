// quorlan-diagrams [OPTION]... [DIR | DATABASE]: the moment and shear
// diagrams of a run's result files, or of its database, as one web page.
#include <array>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "command_line/command_line.h"
#include "diagrams/diagrams_failure.h"
#include "diagrams/diagrams_run.h"
#include "diagrams/kept_to_exit.h"
#include "diagrams/read/combinations_file.h"
#include "results/fixed_outputs.h"
#include "text/standard_output.h"
#include "text/standard_streams.h"
#include "text/temporary_names.h"
#include "version.h"

namespace {

// Must view a whole literal: its data() is printed with %s, which relies on the null at the
// literal's end.
constexpr std::string_view program = "quorlan-diagrams";

// The result files are named as quorlan names them.
std::string help_text() {
  const std::string summary(quorlan::output_name(quorlan::output_slot::beam_summary));
  const std::string envelope(quorlan::output_name(quorlan::output_slot::absolute_values));
  return R"(Usage: quorlan-diagrams [OPTION]... [DIR | DATABASE]
Draw the bending moment and shear diagrams of a quorlan run as one web page.

Reads )" +
         summary + " and " + envelope +
         R"( in DIR (by default the working
folder), or the results database DATABASE that quorlan --database wrote, and
writes diagrams.html in that folder (the database's own folder): one
self-contained page that opens in any browser without a network, with the
structure and its diagrams, the BM1, BM2, shear1 and shear2 diagrams along
each beam line (against x for a beam along x), a case selector, the signed
envelope and the grid and case that govern it.

  -o, --output=FILE         write the page to FILE instead; - for standard output
      --csv=FILE            also write the force lines as one CSV table to FILE,
                            with the load case of every line; - for standard
                            output
      --combination=NAME=EXPR
                            add a load combination, e.g. ULS1=1.35*1+1.5*2:
                            the sum of FACTOR*CASE terms joined by + or -,
                            each case named by its label; may be repeated
      --combinations=FILE   add the combinations of FILE, one a line, with
                            # comments and blank lines
      --units=FORCE,LENGTH  name the units on the page, e.g. kN,m: moments
                            in FORCE·LENGTH, shears in FORCE, x in LENGTH
      --view=VIEW           show the structure in VIEW: xz, xy, yz, iso, or
                            auto (the default: the plane the model lies in,
                            else xz, xy and yz side by side)
  -h, --help                show this help and exit
  -V, --version             show the version and exit

The result files do not mark the listing's load cases: the k-th pair of lines
(end A, end B) of an element in )" +
         summary + R"( is taken as load case k. A
database holds the listing's load cases and its values at full precision.
A combination is the superposition of its cases' force lines, element by
element and end by end, which holds for a linear analysis.

Exit status: 0 when the page was written, 1 when it could not be, 2 for bad
usage.
)";
}

// The ids that tie a row of options_table to its case in main's switch. Unscoped, so that they
// convert to the plain int that needs_a_name() takes.
enum option_id { output, csv, combination, combinations, units, view, help, version };

// A new option needs an enumerator, a row here, a larger array size and a case in main's switch. A
// '\0' means there is no short letter. The rows marked required matter to main, which reads the
// value of those options without testing that there is one.
constexpr std::array<quorlan::option_entry, 8> options_table{{
    {"output", 'o', quorlan::option_argument::required, output},
    {"csv", '\0', quorlan::option_argument::required, csv},
    {"combination", '\0', quorlan::option_argument::required, combination},
    {"combinations", '\0', quorlan::option_argument::required, combinations},
    {"units", '\0', quorlan::option_argument::required, units},
    {"view", '\0', quorlan::option_argument::required, view},
    {"help", 'h', quorlan::option_argument::none, help},
    {"version", 'V', quorlan::option_argument::none, version},
}};

// The reason an option that names a file was given an empty name.
std::string needs_a_name(int id) {
  // Whatever is not output or csv is told as combinations, so another option that takes a file
  // name needs its own branch here.
  const char* name = id == output ? "output" : id == csv ? "csv" : "combinations";
  return std::string("option '--") + name + "' requires a file name";
}

// The exit status of a failure, said on standard error.
int report(const quorlan::diagrams_failure& failure) {
  // Splits the failures by exit status: bad usage gets the status of usage_error(), as a mistake
  // found by main itself does, and the rest print their message and give 1.
  if (failure.bad_usage) return quorlan::usage_error(program, failure.message);
  std::fprintf(stderr, "%s: %s\n", program.data(), failure.message.c_str());
  return 1;
}

// Takes the value of a combination or units option; the reason it is bad,
// or empty. Throws diagrams_failure when a combinations file cannot be read.
std::string take_case_option(const quorlan::given_option& option,
                             quorlan::diagrams_options& options) {
  if (option.id == units) return quorlan::parse_units(*option.value, options.units);
  if (option.id == combinations) {
    // The path is kept beside the combinations read from it, because the file has already been
    // read by the time run_diagrams() gets the options.
    options.combination_files.push_back(*option.value);
    return quorlan::read_combinations_file(*option.value, options.combinations);
  }
  // The new entry is added first and parsed in place. If parsing gives a reason, the entry stays
  // in the list, but main returns on a reason before the list is used.
  return quorlan::parse_combination(*option.value, options.combinations.emplace_back());
}

}  // namespace

// Gathers the whole command line into `options`, checks what can be checked without the results,
// then makes a single run. Options act in the order given: "--help --view=zz" prints the help,
// while "--view=zz --help" is bad usage. A second --output, --csv or --view replaces the first,
// whereas combinations add up.
int main(int argc, char** argv) {
  quorlan::hold_standard_streams();
  // A reader that leaves is a failed write, told and exit status 1, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  quorlan::remove_temporaries_on_signals();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  quorlan::parsed_command_line line = quorlan::parse_command_line(args, options_table);
  // An error in the syntax of the line comes before any option acts, so even --help does not print
  // when another option on the line cannot be parsed.
  if (!line.error.empty()) return quorlan::usage_error(program, line.error);
  quorlan::diagrams_options options;
  for (const quorlan::given_option& option : line.options) {
    switch (option.id) {
      case help:
        // Writing does not say whether it worked; a failed write is told when standard output is
        // closed, so the exit status is taken from there, as at the end of a full run.
        quorlan::write_standard_output(help_text());
        return quorlan::close_standard_output(program, 0);
      case version:
        quorlan::write_standard_output(std::string(program) + " " +
                                       std::string(quorlan::program_version) + "\n");
        return quorlan::close_standard_output(program, 0);
      case output:
      case csv:
        // An empty name would mean the default page, or no table at all.
        if (option.value->empty()) return quorlan::usage_error(program, needs_a_name(option.id));
        (option.id == output ? options.page_path : options.csv_path) = *option.value;
        break;
      case combination:
      case combinations:
      case units: {
        // Of these three, --combinations alone takes a file name; an empty value of the other two
        // is left to their parsers.
        if (option.id == combinations && option.value->empty()) {
          return quorlan::usage_error(program, needs_a_name(option.id));
        }
        std::string reason;
        // Bad input comes back in two ways: a returned reason is bad usage, and an exception is a
        // combinations file that cannot be read. It is caught here because the try block around
        // run_diagrams() has not been entered yet.
        try {
          reason = take_case_option(option, options);
        } catch (const quorlan::diagrams_failure& failure) {
          return report(failure);
        }
        if (!reason.empty()) return quorlan::usage_error(program, reason);
        break;
      }
      case view:
        if (!quorlan::parse_view_request(*option.value, options.view)) {
          return quorlan::usage_error(
              program, "invalid view '" + *option.value + "' (xz, xy, yz, iso or auto)");
        }
        break;
    }
  }
  // Done once, after the last option, so that combinations from the command line and from files
  // are checked together. No results have been read yet, hence the empty second list.
  std::string clash = quorlan::check_combination_names(options.combinations, {});
  if (!clash.empty()) return quorlan::usage_error(program, clash);
  // The message names the second operand, the first one too many.
  if (line.operands.size() > 1) {
    return quorlan::usage_error(program, quorlan::extra_operand(line.operands[1]));
  }
  // Taken as given, without asking whether it is a folder or a database. With no operand,
  // options.folder keeps its default.
  if (!line.operands.empty()) options.folder = line.operands.front();
  // Settles just the plain case of "-" twice, as bad usage and without touching the file system.
  // Other names for the same stream, such as /dev/stdout, need the file lookups of
  // check_output_clashes().
  if (options.page_path == "-" && options.csv_path == "-") {
    return quorlan::usage_error(program, "the page and the CSV table cannot both go to '-'");
  }
  // Has to come before run_diagrams(), since the heap settings it changes must be made before any
  // thread starts.
  quorlan::keep_to_exit();  // the process ends after this one run
  try {
    quorlan::run_diagrams(options);
  } catch (const quorlan::diagrams_failure& failure) {
    return report(failure);
  } catch (const std::bad_alloc&) {
    // Flushed first, so that output still buffered comes before the message. The message is
    // printed straight from literals, building no string, as memory has just run out.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: out of memory\n", program.data());
    return 1;
  }
  return quorlan::close_standard_output(program, 0);
}
