/*
 * Checks the command-line parser against a small option table, then the wording of usage errors
 * and the exit status when standard output fails. The parsing tests go through parse, which
 * flattens a result into one string, so a row is just arguments and expected text. The last test
 * runs its writes in a child process, because it replaces descriptor 1 and leaves a process-wide
 * error behind.
 */
#include "command_line/command_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "text/standard_output.h"

namespace quorlan {
namespace {

// These values are the ids that the expected strings spell as digits: "0=out" is output_dir with a
// value, "4" is version.
enum { output_dir, quiet, progress, help, version };

// The last two entries exist for edge cases: "verbatim" shares "ver" with "version", which makes
// --ver ambiguous, and the entry with id 6 has a letter but no long name. A '\0' marks an option
// without a letter.
constexpr std::array<option_entry, 7> table{{
    {"output-dir", 'o', option_argument::required, output_dir},
    {"quiet", 'q', option_argument::none, quiet},
    {"progress", '\0', option_argument::optional, progress},
    {"help", 'h', option_argument::none, help},
    {"version", 'V', option_argument::none, version},
    {"verbatim", '\0', option_argument::none, version + 1},
    {"", 'p', option_argument::optional, version + 2},
}};

// The parse as one line: "id=value" per option ("id" alone when it has no
// value), then "| operand" per operand, or "error: REASON".
std::string parse(std::vector<std::string_view> args) {
  parsed_command_line line = parse_command_line(args, table);
  // An error replaces the whole result, so options read before it do not show: --help followed by
  // --bad gives only the error.
  if (!line.error.empty()) return "error: " + line.error;
  std::string shown;
  for (const given_option& option : line.options) {
    // A value that is absent differs from an empty one: --progress shows as "2", --progress= as
    // "2=".
    shown += std::to_string(option.id) + (option.value ? "=" + *option.value : "") + " ";
  }
  for (const std::string& operand : line.operands) shown += "| " + operand + " ";
  return shown;
}

TEST(CommandLine, ReadsOptionsAndOperandsInAnyOrder) {
  struct row {
    std::vector<std::string_view> args;
    std::string want;
  };
  // In "-qoout", q takes no argument, so the scan goes on to o, which takes the remaining "out". A
  // required argument takes the next word even when that starts with a dash, hence "0=-q".
  const std::vector<row> rows = {
      {{}, ""},
      {{"dir"}, "| dir "},
      {{"-q", "dir"}, "1 | dir "},
      {{"dir", "-q"}, "1 | dir "},
      {{"-o", "out", "dir"}, "0=out | dir "},
      {{"-oout"}, "0=out "},
      {{"-qo", "out"}, "1 0=out "},
      {{"-qoout"}, "1 0=out "},
      {{"-o", "-q"}, "0=-q "},
      {{"--output-dir=out"}, "0=out "},
      {{"--output-dir", "out"}, "0=out "},
      {{"--output-dir="}, "0= "},
      {{"--out", "x"}, "0=x "},
      {{"--progress=never", "a"}, "2=never | a "},
      // An optional argument is taken only after '=' (or joined to its letter).
      {{"--progress", "a"}, "2 | a "},
      {{"--prog"}, "2 "},
      {{"--progress="}, "2= "},
      {{"-p", "a"}, "6 | a "},
      {{"-pq"}, "6=q "},
      {{"--help", "--version"}, "3 4 "},
      {{"--version"}, "4 "},
      {{"-"}, "| - "},
      {{"-o", "-"}, "0=- "},
      {{"--", "-q", "--help"}, "| -q | --help "},
      {{"a", "--", "b"}, "| a | b "},
      {{"a", "b"}, "| a | b "},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(testing::PrintToString(each.args));
    EXPECT_EQ(parse(each.args), each.want);
  }
}

TEST(CommandLine, NamesWhatIsWrongAsGetoptDoes) {
  struct row {
    std::vector<std::string_view> args;
    std::string want;
  };
  // A shortened name that matches one option is reported in full, --qu as '--quiet'; unknown and
  // ambiguous names are quoted as typed.
  const std::vector<row> rows = {
      {{"--frobnicate"}, "error: unrecognized option '--frobnicate'"},
      {{"--frob=1"}, "error: unrecognized option '--frob=1'"},
      {{"-x"}, "error: invalid option -- 'x'"},
      {{"-qx"}, "error: invalid option -- 'x'"},
      {{"-o"}, "error: option requires an argument -- 'o'"},
      {{"dir", "--output-dir"}, "error: option '--output-dir' requires an argument"},
      {{"--quiet=yes"}, "error: option '--quiet' doesn't allow an argument"},
      {{"--qu=yes"}, "error: option '--quiet' doesn't allow an argument"},
      {{"--ver"}, "error: option '--ver' is ambiguous; possibilities: '--version' '--verbatim'"},
      {{"--help", "--bad", "--also-bad"}, "error: unrecognized option '--bad'"},
  };
  for (const row& each : rows) {
    SCOPED_TRACE(testing::PrintToString(each.args));
    EXPECT_EQ(parse(each.args), each.want);
  }
}

TEST(CommandLine, ReportsBadUsageInTwoLines) {
  EXPECT_EQ(usage_error_text("prog", extra_operand("b")),
            "prog: extra operand 'b'\nTry 'prog --help'.\n");
}

// A program whose standard output cannot be written says so with the reason
// and ends with status 1; one that wrote it all keeps its status.
TEST(CommandLine, ClosesStandardOutputWithTheReasonOfAFailedWrite) {
  struct row {
    const char* name;
    const char* standard_output;  // what it is opened on, read-only for a failure
    int flags;
    int status;
    const char* errors;
  };
  const row rows[] = {
      {"written", "/dev/null", O_WRONLY, 7, "^$"},
      {"full", "/dev/full", O_WRONLY, 1,
       "^prog: write error on standard output: No space left on device\n$"},
      {"not open for writing", "/dev/null", O_RDONLY, 1,
       "^prog: write error on standard output: Bad file descriptor\n$"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    // The second write follows a failed one in two rows, and the first reason must survive it.
    // Status 7 stands for the program's own result, which a failure turns into 1.
    EXPECT_EXIT(
        {
          ::dup2(::open(r.standard_output, r.flags), STDOUT_FILENO);
          write_standard_output("some text\n");
          write_standard_output("and more\n");
          std::_Exit(close_standard_output("prog", 7));
        },
        ::testing::ExitedWithCode(r.status), r.errors);
  }
}

}  // namespace
}  // namespace quorlan
