// GNU-style command lines: short options ("-q", "-o FILE", "-oFILE", "-qo
// FILE"), long options ("--output-dir=DIR", "--output-dir DIR", and any
// unambiguous prefix of a long name), long options whose argument may be
// left out ("--progress", "--progress=always": only after "="), options and operands in any order,
// "--" ending the options and "-" standing as an operand. The caller gives
// the table of options; bad usage comes back as the reason getopt_long
// would print, ready for usage_error().
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorlan {

enum class option_argument { none, required, optional };

struct option_entry {
  std::string_view long_name;  // without "--"; empty when there is none
  char short_name;             // '\0' when there is none
  option_argument argument;
  int id;  // what the caller matches on
};

struct given_option {
  int id;
  std::optional<std::string> value;  // none for an option given without argument
};

struct parsed_command_line {
  std::vector<given_option> options;  // in the order given
  std::vector<std::string> operands;
  std::string error;  // the reason of a bad usage; empty when the line is good
};

// Parses `args` (argv without the program name) against `table`.
parsed_command_line parse_command_line(std::span<const std::string_view> args,
                                       std::span<const option_entry> table);

// The two lines of a bad usage: "PROG: REASON" and "Try 'PROG --help'.".
std::string usage_error_text(std::string_view program, std::string_view reason);

// Writes usage_error_text() to standard error; returns the exit status of a
// bad usage, 2.
int usage_error(std::string_view program, std::string_view reason);

// The reason for an operand beyond those a program takes.
std::string extra_operand(std::string_view operand);

// Flushes standard output and returns `status`, or 1 after "PROG: write
// error on standard output: REASON" on standard error when standard output could not be
// written (a full disk, a closed pipe), so that no failed write passes
// silently.
int close_standard_output(std::string_view program, int status);

}  // namespace quorlan
